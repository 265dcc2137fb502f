/*
 * Implements Material's setters, texture bindings, application properties and change forwarding.
 * Each setter stores its value and raises MATERIAL_CHANGED to the material's sinks. The material
 * observes its custom uniform container for its whole life, and each distinct bound texture while
 * at least one binding holds it. A change from either reaches onNotifySourceChange, which
 * refreshes the needs-load flag before passing the bits on.
 */
#include "resources/Material.h"

#include "resources/ShaderMapping.h"

Material::Material() {
  // Observed from construction, so uniform changes are passed on as the material's own; the
  // destructor removes it.
  addMonitoredSource(&mCustomUniforms);
}

Material::~Material() {
  removeMonitoredSource(&mCustomUniforms);
  // Each bound texture's observation is removed before clear() drops the bindings, while the
  // pointer is still held.
  for (const TextureBinding& binding : mTextures) removeMonitoredSource(binding.mTexture.get());
  mTextures.clear();
  mProperties.clear();
  mShader = nullptr;
}

void Material::setShader(const SmartPointer<ShaderProgram>& shader) {
  mShader = shader;
  notifyChange(MATERIAL_CHANGED);
}

void Material::setColor(Vector4& field, const Vector4& color) {
  field = color;
  notifyChange(MATERIAL_CHANGED);
}

void Material::setSpecularExponent(float exponent) {
  mSpecularExponent = exponent;
  notifyChange(MATERIAL_CHANGED);
}

void Material::setName(const std::string& name) {
  mName = name;
  notifyChange(MATERIAL_CHANGED);
}

// ---- Textures ----

int Material::countBindings(const Texture* texture) const {
  int count = 0;
  // Compares pointers, so the count covers only bindings of that exact object; one texture bound
  // as "a" and as "b" counts 2.
  for (const TextureBinding& binding : mTextures) count += binding.mTexture.get() == texture;
  return count;
}

void Material::observe(Texture* texture) {
  // Called after push_back, so a count of 1 means the new binding is the first for this texture;
  // with it already bound as "a", binding it as "b" gives 2 and adds no second observation.
  if (countBindings(texture) == 1) addMonitoredSource(texture);
}

void Material::unobserve(Texture* texture) {
  // Called after the erase, so 0 means the erased binding was the texture's last.
  if (countBindings(texture) == 0) removeMonitoredSource(texture);
}

void Material::eraseBinding(size_t index) {
  // Held until it is no longer observed: the binding may be its last holder.
  SmartPointer<Texture> texture = mTextures[index].mTexture;
  mTextures.erase(mTextures.begin() + static_cast<std::ptrdiff_t>(index));
  unobserve(texture.get());
}

void Material::addTexture(const std::string& name, const SmartPointer<Texture>& texture) {
  if (!texture) return;
  // Replacement goes by mapping, not by name; only the first binding with the same mapping is
  // erased.
  int mapping = ShaderMapping::addCustomMapping(name);
  for (size_t i = 0; i < mTextures.size(); ++i) {
    if (mTextures[i].mMapping == mapping) {
      eraseBinding(i);
      break;
    }
  }
  // Appended after the erase, so re-adding "a" to bindings a, b, c gives b, c, a, and the index
  // getters see that new order.
  mTextures.push_back(TextureBinding{name, mapping, texture});
  // Only sets the flag; load() and set() are what clear it.
  if (!texture->isLoaded()) mNeedsLoad = true;
  observe(texture.get());
  notifyChange(MATERIAL_CHANGED);
}

void Material::removeTexture(const std::string& name) {
  for (size_t i = 0; i < mTextures.size(); ++i) {
    if (mTextures[i].mName == name) {
      eraseBinding(i);
      break;
    }
  }
  // Raised even when no binding matched.
  notifyChange(MATERIAL_CHANGED);
}

void Material::removeTexture(const SmartPointer<Texture>& texture) {
  for (size_t i = 0; i < mTextures.size(); ++i) {
    if (mTextures[i].mTexture == texture) {
      eraseBinding(i);
      break;
    }
  }
  notifyChange(MATERIAL_CHANGED);
}

Texture* Material::getTexture(const std::string& name) const {
  for (const TextureBinding& binding : mTextures) {
    if (binding.mName == name) return binding.mTexture.get();
  }
  return nullptr;
}

Texture* Material::getTexture(unsigned int index) const {
  return index < mTextures.size() ? mTextures[index].mTexture.get() : nullptr;
}

const std::string* Material::getTextureAttributeName(unsigned int index) const {
  return index < mTextures.size() ? &mTextures[index].mName : nullptr;
}

int Material::getTextureAttributeMapping(unsigned int index) const {
  return index < mTextures.size() ? mTextures[index].mMapping : -1;
}

bool Material::anyTextureNotLoaded() const {
  for (const TextureBinding& binding : mTextures) {
    // Every binding's texture is dereferenced; addTexture rejects null textures.
    if (!binding.mTexture->isLoaded()) return true;
  }
  return false;
}

void Material::load(const SmartPointer<RenderBackend>& backend) {
  if (!backend) return;
  // By index, each texture held: a load may report back into this material.
  for (size_t i = 0; i < mTextures.size(); ++i) {
    // mTextures.size() is read again on each pass, so a binding added during a load is visited as
    // well.
    SmartPointer<Texture> texture = mTextures[i].mTexture;
    if (!texture->isLoaded()) texture->load(backend);
  }
  mNeedsLoad = false;
}

// ---- Properties ----

void Material::setProperty(int key) {
  // operator[] creates a missing key, so hasProperty becomes true with an empty value.
  mProperties[key] = JavaObject();
  notifyChange(MATERIAL_CHANGED);
}

void Material::setProperty(int key, const JavaObject& value) {
  mProperties[key] = value;
  notifyChange(MATERIAL_CHANGED);
}

JavaObject Material::getProperty(int key) const {
  // find, not operator[], keeps this const getter from inserting a key.
  auto found = mProperties.find(key);
  return found != mProperties.end() ? found->second : JavaObject();
}

// ---- Copy and change handling ----

void Material::set(const Material& other) {
  // Needed: with other being this, the swap below would empty mTextures before they are copied
  // back from other.mTextures.
  if (&other == this) return;
  mShader = other.mShader;
  mTransparent = other.mTransparent;
  mAmbient = other.mAmbient;
  mDiffuse = other.mDiffuse;
  mSpecular = other.mSpecular;
  mEmissive = other.mEmissive;
  mSpecularExponent = other.mSpecularExponent;
  mCustomUniforms = other.mCustomUniforms;
  mProperties = other.mProperties;
  // The new bindings first: the old ones may hold the last references.
  std::vector<TextureBinding> old;
  old.swap(mTextures);
  mTextures = other.mTextures;
  // Runs after the new list is copied in, so textures in both lists are still held by mTextures
  // when their old observation is dropped.
  for (const TextureBinding& binding : old) removeMonitoredSource(binding.mTexture.get());
  for (size_t i = 0; i < mTextures.size(); ++i) {
    // Once per texture, as observe() does.
    Texture* texture = mTextures[i].mTexture.get();
    bool seen = false;
    for (size_t j = 0; j < i && !seen; ++j) seen = mTextures[j].mTexture.get() == texture;
    if (!seen) addMonitoredSource(texture);
  }
  // Cleared only once the new observations are in place; this may release the last references to
  // textures that are no longer bound.
  old.clear();
  mName = other.mName;
  // Example: if other's flag is false but a shared texture has since become unloaded, the scan
  // still sets the flag.
  mNeedsLoad = other.mNeedsLoad || anyTextureNotLoaded();
  notifyChange(MATERIAL_CHANGED);
}

void Material::onNotifySourceChange(ChangeSource* source, unsigned int bits) {
  source->resetChanges();
  // Brought up to date before the sinks hear of it, so that they read it true.
  if (!mNeedsLoad && anyTextureNotLoaded()) mNeedsLoad = true;
  // The bits are forwarded as received, so a texture's own change bits reach the sinks rather than
  // MATERIAL_CHANGED.
  notifyChange(bits);
}
