#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "math/Vector4.h"
#include "render/RenderBackend.h"
#include "resources/CustomUniformContainer.h"
#include "resources/ShaderProgram.h"
#include "resources/Texture.h"
#include "runtime/ChangeBits.h"
#include "runtime/ChangeSource.h"
#include "runtime/JAccess.h"
#include "runtime/JavaObject.h"
#include "runtime/NativeClass.h"
#include "runtime/SmartPointer.h"

// How a geometry node is shaded: the program, four colours and a specular
// exponent, a transparency flag for ordering, textures bound to sampler
// names, custom uniforms, a name and application properties (Java objects
// held through global references). It observes its textures and its custom
// uniforms and passes their changes on; it remembers whether a bound texture
// still has to be loaded, so that the backend loads it before the first draw.
// Every change raises MATERIAL_CHANGED, except setTransparent. Application
// thread only.
class Material : public NativeClass, public ChangeSource, protected ChangeSink {
  TAVRIN_NATIVE_CLASS(Material)

  struct TextureBinding {
    std::string mName;  // the sampler's name in the shader
    int mMapping;       // ShaderMapping::addCustomMapping(mName)
    SmartPointer<Texture> mTexture;
  };

  Material();
  ~Material() override;

  void setShader(const SmartPointer<ShaderProgram>& shader);
  const SmartPointer<ShaderProgram>& getShader() const { return mShader; }

  void setAmbient(const Vector4& color) { setColor(mAmbient, color); }
  void setAmbient(float r, float g, float b, float a) { setColor(mAmbient, Vector4(r, g, b, a)); }
  void setDiffuse(const Vector4& color) { setColor(mDiffuse, color); }
  void setDiffuse(float r, float g, float b, float a) { setColor(mDiffuse, Vector4(r, g, b, a)); }
  void setSpecular(const Vector4& color) { setColor(mSpecular, color); }
  void setSpecular(float r, float g, float b, float a) { setColor(mSpecular, Vector4(r, g, b, a)); }
  void setEmissive(const Vector4& color) { setColor(mEmissive, color); }
  void setEmissive(float r, float g, float b, float a) { setColor(mEmissive, Vector4(r, g, b, a)); }
  Vector4 getAmbient() const { return mAmbient; }
  Vector4 getDiffuse() const { return mDiffuse; }
  Vector4 getSpecular() const { return mSpecular; }
  Vector4 getEmissive() const { return mEmissive; }
  void setSpecularExponent(float exponent);
  float getSpecularExponent() const { return mSpecularExponent; }

  // Only orders the draw: raises nothing.
  void setTransparent(bool transparent) { mTransparent = transparent; }
  bool isTransparent() const { return mTransparent; }

  // Raises MATERIAL_CHANGED also when the name is unchanged.
  void setName(const std::string& name);
  const std::string& getName() const { return mName; }

  // Binds texture to the sampler name, replacing the binding of the same
  // mapping; the new binding goes to the end. A null texture is ignored.
  void addTexture(const std::string& name, const SmartPointer<Texture>& texture);
  // The first binding of exactly that name (bytes, not the mapping) or of
  // that very texture goes; raises MATERIAL_CHANGED in any case.
  void removeTexture(const std::string& name);
  void removeTexture(const SmartPointer<Texture>& texture);
  // Null when no binding has that name.
  Texture* getTexture(const std::string& name) const;
  // Null, -1 or null past the end.
  Texture* getTexture(unsigned int index) const;
  const std::string* getTextureAttributeName(unsigned int index) const;
  int getTextureAttributeMapping(unsigned int index) const;
  int getNumTextures() const { return static_cast<int>(mTextures.size()); }

  // The value of the key becomes null (the key exists afterwards).
  void setProperty(int key);
  void setProperty(int key, const JavaObject& value);
  bool hasProperty(int key) const { return mProperties.count(key) != 0; }
  // An empty object for a missing key.
  JavaObject getProperty(int key) const;

  CustomUniformContainer& getCustomUniforms() { return mCustomUniforms; }
  const CustomUniformContainer& getCustomUniforms() const { return mCustomUniforms; }

  // Loads every bound texture that is not loaded, in binding order. Null
  // does nothing.
  void load(const SmartPointer<RenderBackend>& backend);
  bool isLoaded() const { return !mNeedsLoad; }

  // Takes over other's values, sharing its textures, uniforms and property
  // objects. The copy observes the textures it now binds (and no longer its
  // old ones), so it hears when their pixels go stale. Itself: nothing.
  void set(const Material& other);

 protected:
  void onNotifySourceChange(ChangeSource* source, unsigned int bits) override;

 private:
  void setColor(Vector4& field, const Vector4& color);
  // Observation is per texture, not per binding: a texture bound under two
  // names is observed once and left only with its last binding.
  void observe(Texture* texture);
  void unobserve(Texture* texture);
  int countBindings(const Texture* texture) const;
  void eraseBinding(size_t index);
  bool anyTextureNotLoaded() const;

  SmartPointer<ShaderProgram> mShader;
  bool mTransparent = true;
  Vector4 mAmbient{1.0f, 1.0f, 1.0f, 1.0f};
  Vector4 mDiffuse{1.0f, 1.0f, 1.0f, 1.0f};
  Vector4 mSpecular{0.0f, 0.0f, 0.0f, 0.0f};
  Vector4 mEmissive{0.0f, 0.0f, 0.0f, 0.0f};
  float mSpecularExponent = 32.0f;
  CustomUniformContainer mCustomUniforms;
  std::unordered_map<int32_t, JavaObject> mProperties;
  std::vector<TextureBinding> mTextures;
  std::string mName;
  bool mNeedsLoad = false;
};
