package com.brindlewaxen.tavrin;

import com.brindlewaxen.tavrin.math.Vector3;
import com.brindlewaxen.tavrin.math.Vector4;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * A set of lighting parameters, shareable by several {@link LightSource}s. Every change is
 * passed on to the nodes lit by it. A new light has zero colours, attenuation, position and
 * direction, spot exponent 0, spot cutoff angle 180 (no spot) and type 0.
 */
public class Light extends NativeClass {
  /** The type of a light that has a position; other types are placed by their direction. */
  public static final int TYPE_POSITIONED = 2;

  /** A new light with the defaults. */
  public Light() {
    super(alloc());
    init();
  }

  /** Wraps a native light; called from runtime/NativeClass.cpp. */
  protected Light(long address) {
    super(address);
  }

  private static native long alloc();

  /** Writes the ambient colour into out. */
  public native void getAmbient(Vector4 out);

  /** Writes the diffuse colour into out. */
  public native void getDiffuse(Vector4 out);

  /** Writes the specular colour into out. */
  public native void getSpecular(Vector4 out);

  /** Writes the attenuation (constant, linear, quadratic) into out. */
  public native void getAttenuation(Vector3 out);

  /** Writes the position into out. */
  public native void getPosition(Vector3 out);

  /** Writes the direction into out. */
  public native void getDirection(Vector3 out);

  public native float getSpotExponent();

  /** Degrees; 180 is no spot. */
  public native float getSpotCutoffAngle();

  /** {@link #TYPE_POSITIONED} or another type placed by its direction. */
  public native int getType();

  public native String getName();

  /** A null vector is ignored. */
  public native void setAmbient(Vector4 v);

  public native void setAmbient(float r, float g, float b, float a);

  /** A null vector is ignored. */
  public native void setDiffuse(Vector4 v);

  public native void setDiffuse(float r, float g, float b, float a);

  /** A null vector is ignored. */
  public native void setSpecular(Vector4 v);

  public native void setSpecular(float r, float g, float b, float a);

  /** A null vector is ignored. */
  public native void setAttenuation(Vector3 v);

  public native void setAttenuation(float constant, float linear, float quadratic);

  /** A null vector is ignored. */
  public native void setPosition(Vector3 v);

  public native void setPosition(float x, float y, float z);

  /** A null vector is ignored. */
  public native void setDirection(Vector3 v);

  public native void setDirection(float x, float y, float z);

  public native void setSpotExponent(float exponent);

  /** Degrees. */
  public native void setSpotCutoffAngle(float angle);

  public native void setType(int type);

  /** Null sets "". */
  public native void setName(String name);
}
