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
 * a uniform of another type. A negative count, or one whose values would pass 16 MiB,
 * changes nothing. Whole-array setters take as many elements as the values fill; a trailing
 * partial element is dropped. Booleans are stored as 0 or 1, matrices column-major, a 2x2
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

  /** Makes this a single float. */
  public native void setFloat(float x);

  /** Makes this a single vec2. */
  public native void setVector2(float x, float y);

  /** Makes this a single vec3. */
  public native void setVector3(float x, float y, float z);

  /** Makes this a single vec3. */
  public native void setVector3(Vector3 v);

  /** Makes this a single vec4. */
  public native void setVector4(float x, float y, float z, float w);

  /** Makes this a single vec4. */
  public native void setVector4(Vector4 v);

  /** Makes this a single mat2 of the four floats in this order (column-major). */
  public native void setMatrix2(float m00, float m10, float m01, float m11);

  /** Makes this a single mat3; a matrix whose array holds fewer than 9 values is ignored. */
  public native void setMatrix3(Matrix3 m);

  /** Makes this a single mat4; a matrix whose array holds fewer than 16 values is ignored. */
  public native void setMatrix4(Matrix4 m);

  /** Makes this a single int. */
  public native void setInt(int x);

  /** Makes this a single ivec2. */
  public native void setVector2i(int x, int y);

  /** Makes this a single ivec3. */
  public native void setVector3i(int x, int y, int z);

  /** Makes this a single ivec4. */
  public native void setVector4i(int x, int y, int z, int w);

  /** Makes this a single bool. */
  public native void setBoolean(boolean x);

  /** Makes this a single bvec2. */
  public native void setVector2b(boolean x, boolean y);

  /** Makes this a single bvec3. */
  public native void setVector3b(boolean x, boolean y, boolean z);

  /** Makes this a single bvec4. */
  public native void setVector4b(boolean x, boolean y, boolean z, boolean w);

  /** Makes this a float array of {@code count} zeroed elements; reports nothing. */
  public native void allocateFloatArray(int count);

  /** Makes this a vec2 array of {@code count} zeroed elements; reports nothing. */
  public native void allocateVector2Array(int count);

  /** Makes this a vec3 array of {@code count} zeroed elements; reports nothing. */
  public native void allocateVector3Array(int count);

  /** Makes this a vec4 array of {@code count} zeroed elements; reports nothing. */
  public native void allocateVector4Array(int count);

  /** Makes this a mat2 array of {@code count} zeroed elements; reports nothing. */
  public native void allocateMatrix2Array(int count);

  /** Makes this a mat3 array of {@code count} zeroed elements; reports nothing. */
  public native void allocateMatrix3Array(int count);

  /** Makes this a mat4 array of {@code count} zeroed elements; reports nothing. */
  public native void allocateMatrix4Array(int count);

  /** Makes this a int array of {@code count} zeroed elements; reports nothing. */
  public native void allocateIntArray(int count);

  /** Makes this a ivec2 array of {@code count} zeroed elements; reports nothing. */
  public native void allocateVector2iArray(int count);

  /** Makes this a ivec3 array of {@code count} zeroed elements; reports nothing. */
  public native void allocateVector3iArray(int count);

  /** Makes this a ivec4 array of {@code count} zeroed elements; reports nothing. */
  public native void allocateVector4iArray(int count);

  /** Makes this a bool array of {@code count} zeroed elements; reports nothing. */
  public native void allocateBooleanArray(int count);

  /** Makes this a bvec2 array of {@code count} zeroed elements; reports nothing. */
  public native void allocateVector2bArray(int count);

  /** Makes this a bvec3 array of {@code count} zeroed elements; reports nothing. */
  public native void allocateVector3bArray(int count);

  /** Makes this a bvec4 array of {@code count} zeroed elements; reports nothing. */
  public native void allocateVector4bArray(int count);

  /** Makes this a float array of the values, components back to back. */
  public native void setFloatArray(float[] values);

  /** Makes this a vec2 array of the values, components back to back. */
  public native void setVector2Array(float[] values);

  /** Makes this a vec3 array of the values, components back to back. */
  public native void setVector3Array(float[] values);

  /** Makes this a vec4 array of the values, components back to back. */
  public native void setVector4Array(float[] values);

  /** Makes this a mat2 array of the values, components back to back. */
  public native void setMatrix2Array(float[] values);

  /** Makes this a mat3 array of the values, components back to back. */
  public native void setMatrix3Array(float[] values);

  /** Makes this a mat4 array of the values, components back to back. */
  public native void setMatrix4Array(float[] values);

  /** Makes this a int array of the values, components back to back. */
  public native void setIntArray(int[] values);

  /** Makes this a ivec2 array of the values, components back to back. */
  public native void setVector2iArray(int[] values);

  /** Makes this a ivec3 array of the values, components back to back. */
  public native void setVector3iArray(int[] values);

  /** Makes this a ivec4 array of the values, components back to back. */
  public native void setVector4iArray(int[] values);

  /** Makes this a bool array of the values, components back to back. */
  public native void setBooleanArray(boolean[] values);

  /** Makes this a bvec2 array of the values, components back to back. */
  public native void setVector2bArray(boolean[] values);

  /** Makes this a bvec3 array of the values, components back to back. */
  public native void setVector3bArray(boolean[] values);

  /** Makes this a bvec4 array of the values, components back to back. */
  public native void setVector4bArray(boolean[] values);

  /** One element per matrix; a null or short matrix gives a zero element. */
  public native void setMatrix4Array(Matrix4[] values);

  /** One element per matrix; a null or short matrix gives a zero element. */
  public native void setMatrix3Array(Matrix3[] values);

  /** One element per vector; a null vector gives a zero element. */
  public native void setVector4Array(Vector4[] values);

  /** One element per vector; a null vector gives a zero element. */
  public native void setVector3Array(Vector3[] values);

  /** Writes element {@code index} of a float array. */
  public native void setFloatArrayElement(int index, float x);

  /** Writes element {@code index} of a vec2 array. */
  public native void setVector2ArrayElement(int index, float x, float y);

  /** Writes element {@code index} of a vec3 array. */
  public native void setVector3ArrayElement(int index, float x, float y, float z);

  /** Writes element {@code index} of a vec3 array. */
  public native void setVector3ArrayElement(int index, Vector3 v);

  /** Writes element {@code index} of a vec4 array. */
  public native void setVector4ArrayElement(int index, float x, float y, float z, float w);

  /** Writes element {@code index} of a vec4 array. */
  public native void setVector4ArrayElement(int index, Vector4 v);

  /** Writes element {@code index} of a mat2 array. */
  public native void setMatrix2ArrayElement(int index, float m00, float m10, float m01,
      float m11);

  /** Writes element {@code index} of a mat3 array. */
  public native void setMatrix3ArrayElement(int index, Matrix3 m);

  /** Writes element {@code index} of a mat4 array. */
  public native void setMatrix4ArrayElement(int index, Matrix4 m);

  /** Writes element {@code index} of a int array. */
  public native void setIntArrayElement(int index, int x);

  /** Writes element {@code index} of a ivec2 array. */
  public native void setVector2iArrayElement(int index, int x, int y);

  /** Writes element {@code index} of a ivec3 array. */
  public native void setVector3iArrayElement(int index, int x, int y, int z);

  /** Writes element {@code index} of a ivec4 array. */
  public native void setVector4iArrayElement(int index, int x, int y, int z, int w);

  /** Writes element {@code index} of a bool array. */
  public native void setBooleanArrayElement(int index, boolean x);

  /** Writes element {@code index} of a bvec2 array. */
  public native void setVector2bArrayElement(int index, boolean x, boolean y);

  /** Writes element {@code index} of a bvec3 array. */
  public native void setVector3bArrayElement(int index, boolean x, boolean y, boolean z);

  /** Writes element {@code index} of a bvec4 array. */
  public native void setVector4bArrayElement(int index, boolean x, boolean y, boolean z,
      boolean w);
}
