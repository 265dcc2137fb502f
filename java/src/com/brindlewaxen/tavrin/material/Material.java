package com.brindlewaxen.tavrin.material;

import com.brindlewaxen.tavrin.math.Vector4;
import com.brindlewaxen.tavrin.render.RenderBackend;
import com.brindlewaxen.tavrin.shaders.ShaderProgram;
import com.brindlewaxen.tavrin.texture.Texture;
import com.brindlewaxen.tavrin.util.CustomUniform;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * How a geometry node is shaded: a shader program, ambient, diffuse, specular and emissive
 * colours (RGBA floats, usually 0 to 1) with a specular exponent, a transparency flag that
 * orders the draw, textures bound to sampler names, custom uniforms, a name and application
 * properties keyed by integers.
 *
 * <p>A new material is transparent, ambient and diffuse (1, 1, 1, 1), specular and emissive
 * (0, 0, 0, 0), exponent 32, without program or textures. Every change (except
 * {@link #setTransparent(boolean)}) is reported to the geometry nodes that use the material.
 * Textures, programs and property objects are shared, not copied; property objects are held
 * strongly until replaced or until the material is freed. Use a material on the application
 * thread. On a closed material every method does nothing and answers null, 0 or false.
 */
public class Material extends NativeClass {
  /** A new material with the defaults above. */
  public Material() {
    super(alloc());
    init();
  }

  /** Wraps a native material; called from runtime/NativeClass.cpp. */
  protected Material(long address) {
    super(address);
  }

  private static native long alloc();

  /**
   * Takes over other's program, colours, exponent, flags, name, properties, custom uniforms and
   * texture bindings (all shared). Itself or null: nothing.
   */
  public native void set(Material other);

  /** The number of custom uniforms. */
  public native int getNumCustomUniforms();

  /** The custom uniform at index (creation order), or null outside the list. */
  public native CustomUniform getCustomUniformByIndex(int index);

  /** The custom uniform of a mapping key, created when missing. */
  public native CustomUniform getCustomUniform(int key);

  /** The custom uniform of a mapping key; when missing, created only if create is true. */
  public native CustomUniform getCustomUniform(int key, boolean create);

  /** The custom uniform of a shader variable name, created when missing. */
  public native CustomUniform getCustomUniform(String name);

  /** The custom uniform of a shader variable name; when missing, created only if create is set. */
  public native CustomUniform getCustomUniform(String name, boolean create);

  /**
   * Binds texture to the sampler name; a binding of the same shader name is replaced, and the
   * new one goes to the end. Null arguments are ignored. Returns this material.
   */
  public Material addTexture(String name, Texture texture) {
    _addTexture(name, texture);
    return this;
  }

  private native void _addTexture(String name, Texture texture);

  /** Sets the program (shared); null clears. Returns this material. */
  public Material setShader(ShaderProgram shader) {
    _setShader(shader);
    return this;
  }

  private native void _setShader(ShaderProgram shader);

  /** Removes the first binding of exactly this sampler name. Returns this material. */
  public Material removeTexture(String name) {
    _removeTexture(name);
    return this;
  }

  /** Removes the first binding of this very texture. Returns this material. */
  public Material removeTexture(Texture texture) {
    _removeTexture(texture);
    return this;
  }

  private native void _removeTexture(String name);

  private native void _removeTexture(Texture texture);

  /** The texture of binding index, or null outside the list. */
  public native Texture getTexture(int index);

  /** The texture of the first binding of that sampler name, or null. */
  public native Texture getTexture(String name);

  /** The number of texture bindings. */
  public native int getNumTextures();

  /** The sampler name of binding index, or null outside the list. */
  public native String getTextureAttributeName(int index);

  /** Whether the material is drawn with the transparent items (far to near). */
  public native boolean isTransparent();

  /** Orders the material's draws; reports nothing. */
  public native void setTransparent(boolean transparent);

  /** Writes the ambient colour into out; returns out. */
  public Vector4 getAmbient(Vector4 out) {
    _getAmbient(out);
    return out;
  }

  /** Writes the diffuse colour into out; returns out. */
  public Vector4 getDiffuse(Vector4 out) {
    _getDiffuse(out);
    return out;
  }

  /** Writes the specular colour into out; returns out. */
  public Vector4 getSpecular(Vector4 out) {
    _getSpecular(out);
    return out;
  }

  /** Writes the emissive colour into out; returns out. */
  public Vector4 getEmissive(Vector4 out) {
    _getEmissive(out);
    return out;
  }

  private native void _getAmbient(Vector4 out);

  private native void _getDiffuse(Vector4 out);

  private native void _getSpecular(Vector4 out);

  private native void _getEmissive(Vector4 out);

  /** Sets the ambient colour (RGBA). */
  public native void setAmbient(Vector4 color);

  /** Sets the diffuse colour (RGBA). */
  public native void setDiffuse(Vector4 color);

  /** Sets the specular colour (RGBA). */
  public native void setSpecular(Vector4 color);

  /** Sets the emissive colour (RGBA). */
  public native void setEmissive(Vector4 color);

  /** Sets the ambient colour. */
  public native void setAmbient(float r, float g, float b, float a);

  /** Sets the diffuse colour. */
  public native void setDiffuse(float r, float g, float b, float a);

  /** Sets the specular colour. */
  public native void setSpecular(float r, float g, float b, float a);

  /** Sets the emissive colour. */
  public native void setEmissive(float r, float g, float b, float a);

  /** The specular exponent (32 by default). */
  public native float getSpecularExponent();

  /** Sets the specular exponent. */
  public native void setSpecularExponent(float exponent);

  /** Sets the name (reported as a change even when unchanged). */
  public native void setName(String name);

  /** The name, empty by default. */
  public native String getName();

  /** Makes the key exist with the value null. */
  public native void setProperty(int key);

  /** Stores value (held strongly by the material until replaced or freed) under key. */
  public native void setProperty(int key, Object value);

  /** Whether the key was set. */
  public native boolean hasProperty(int key);

  /** The value under key, or null. */
  public native Object getProperty(int key);

  /**
   * Creates, through the backend, every bound texture that is not yet loaded; the backend does
   * this itself before the first draw with the material. Null does nothing.
   */
  public native void load(RenderBackend backend);

  /** False while some bound texture still has to be loaded. */
  public native boolean isLoaded();
}
