package com.brindlewaxen.tavrin.util;

import com.brindlewaxen.tavrin.math.Matrix3;
import com.brindlewaxen.tavrin.math.Matrix4;
import com.brindlewaxen.tavrin.math.Vector3;
import com.brindlewaxen.tavrin.math.Vector4;

/**
 * A shader uniform value of the application's own: one typed value, or an array of values,
 * named by a mapping key ({@code shaders.ShaderMapping}) so that the draw path loads it into
 * every shader uniform of that name. Geometry nodes and materials hold their custom uniforms
 * and hand them out; a uniform made here stands alone until it is given to the renderer.
 *
 * <p>A new uniform is untyped ({@link #TYPE_NONE}). A single-value setter makes it that type
 * with one element; an {@code allocate...Array} call or a whole-array setter makes it that
 * type with a count of elements, zeroed when type or count change. An element setter writes
 * one element of an array of its own type and does nothing for an index outside the array or
 * a uniform of another type. Booleans are stored as 0 or 1, matrices column-major, a 2x2
 * matrix as its four floats in argument order.
 *
 * <p>Every setter reports the change to the geometry nodes and materials that hold the
 * uniform; {@code allocate...Array} reports nothing. Use a uniform from the application
 * thread. On a closed uniform every method does nothing and answers {@link #TYPE_NONE} or 0;
 * null arguments are ignored.
 */
public class CustomUniform extends NativeClass {
  /** Not yet set. */
  public static final int TYPE_NONE = -1;
  /** float, 4 bytes. */
  public static final int TYPE_FLOAT = 0;
  /** vec2, 8 bytes. */
  public static final int TYPE_VECTOR2 = 1;
  /** vec3, 12 bytes. */
  public static final int TYPE_VECTOR3 = 2;
  /** vec4, 16 bytes. */
  public static final int TYPE_VECTOR4 = 3;
  /** mat4, 64 bytes. */
  public static final int TYPE_MATRIX4 = 4;
  /** mat3, 36 bytes. */
  public static final int TYPE_MATRIX3 = 5;
  /** mat2, 16 bytes. */
  public static final int TYPE_MATRIX2 = 6;
  /** int, 4 bytes. */
  public static final int TYPE_INT = 7;
  /** ivec2, 8 bytes. */
  public static final int TYPE_VECTOR2I = 8;
  /** ivec3, 12 bytes. */
  public static final int TYPE_VECTOR3I = 9;
  /** ivec4, 16 bytes. */
  public static final int TYPE_VECTOR4I = 10;
  /** bool, 1 byte. */
  public static final int TYPE_BOOLEAN = 11;
  /** bvec2, 2 bytes. */
  public static final int TYPE_VECTOR2B = 12;
  /** bvec3, 3 bytes. */
  public static final int TYPE_VECTOR3B = 13;
  /** bvec4, 4 bytes. */
  public static final int TYPE_VECTOR4B = 14;

  /** A new untyped uniform without a mapping key. */
  public CustomUniform() {
    super(alloc());
    init();
  }

  /** Wraps a native uniform; called from runtime/NativeClass.cpp. */
  protected CustomUniform(long address) {
    super(address);
  }

  private static native long alloc();

  /** One of the {@code TYPE_} codes. */
  public native int getType();

  /** The mapping key, 0 for none. */
  public native int getMapping();

  /** Names the uniform by a mapping key ({@code ShaderMapping._addCustomMapping}). */
  public native void setMapping(int mapping);

  // ---- single values: the uniform becomes that type with one element

  public native void setFloat(float x);

  public native void setVector2(float x, float y);

  public native void setVector3(float x, float y, float z);

  public native void setVector3(Vector3 v);

  public native void setVector4(float x, float y, float z, float w);

  public native void setVector4(Vector4 v);

  /** The four floats in this order, column-major. */
  public native void setMatrix2(float m00, float m10, float m01, float m11);

  /** A matrix whose array holds fewer than 9 values is ignored. */
  public native void setMatrix3(Matrix3 m);

  /** A matrix whose array holds fewer than 16 values is ignored. */
  public native void setMatrix4(Matrix4 m);

  public native void setInt(int x);

  public native void setVector2i(int x, int y);

  public native void setVector3i(int x, int y, int z);

  public native void setVector4i(int x, int y, int z, int w);

  public native void setBoolean(boolean x);

  public native void setVector2b(boolean x, boolean y);

  public native void setVector3b(boolean x, boolean y, boolean z);

  public native void setVector4b(boolean x, boolean y, boolean z, boolean w);

  // ---- allocation: that type with count zeroed elements, reported by the element setters
  // that follow. A negative count, or one of more than 16 MiB of values, changes nothing.

  public native void allocateFloatArray(int count);

  public native void allocateVector2Array(int count);

  public native void allocateVector3Array(int count);

  public native void allocateVector4Array(int count);

  public native void allocateMatrix2Array(int count);

  public native void allocateMatrix3Array(int count);

  public native void allocateMatrix4Array(int count);

  public native void allocateIntArray(int count);

  public native void allocateVector2iArray(int count);

  public native void allocateVector3iArray(int count);

  public native void allocateVector4iArray(int count);

  public native void allocateBooleanArray(int count);

  public native void allocateVector2bArray(int count);

  public native void allocateVector3bArray(int count);

  public native void allocateVector4bArray(int count);

  // ---- whole arrays: that type with as many elements as the values fill (components back
  // to back; a trailing partial element is dropped)

  public native void setFloatArray(float[] values);

  public native void setVector2Array(float[] values);

  public native void setVector3Array(float[] values);

  public native void setVector4Array(float[] values);

  public native void setMatrix2Array(float[] values);

  public native void setMatrix3Array(float[] values);

  public native void setMatrix4Array(float[] values);

  public native void setIntArray(int[] values);

  public native void setVector2iArray(int[] values);

  public native void setVector3iArray(int[] values);

  public native void setVector4iArray(int[] values);

  public native void setBooleanArray(boolean[] values);

  public native void setVector2bArray(boolean[] values);

  public native void setVector3bArray(boolean[] values);

  public native void setVector4bArray(boolean[] values);

  /** One element per matrix; a null or short matrix gives a zero element. */
  public native void setMatrix4Array(Matrix4[] values);

  /** One element per matrix; a null or short matrix gives a zero element. */
  public native void setMatrix3Array(Matrix3[] values);

  /** One element per vector; a null vector gives a zero element. */
  public native void setVector4Array(Vector4[] values);

  /** One element per vector; a null vector gives a zero element. */
  public native void setVector3Array(Vector3[] values);

  // ---- single elements of an array of the same type; index from 0

  public native void setFloatArrayElement(int index, float x);

  public native void setVector2ArrayElement(int index, float x, float y);

  public native void setVector3ArrayElement(int index, float x, float y, float z);

  public native void setVector3ArrayElement(int index, Vector3 v);

  public native void setVector4ArrayElement(int index, float x, float y, float z, float w);

  public native void setVector4ArrayElement(int index, Vector4 v);

  public native void setMatrix2ArrayElement(int index, float m00, float m10, float m01,
      float m11);

  public native void setMatrix3ArrayElement(int index, Matrix3 m);

  public native void setMatrix4ArrayElement(int index, Matrix4 m);

  public native void setIntArrayElement(int index, int x);

  public native void setVector2iArrayElement(int index, int x, int y);

  public native void setVector3iArrayElement(int index, int x, int y, int z);

  public native void setVector4iArrayElement(int index, int x, int y, int z, int w);

  public native void setBooleanArrayElement(int index, boolean x);

  public native void setVector2bArrayElement(int index, boolean x, boolean y);

  public native void setVector3bArrayElement(int index, boolean x, boolean y, boolean z);

  public native void setVector4bArrayElement(int index, boolean x, boolean y, boolean z,
      boolean w);
}
