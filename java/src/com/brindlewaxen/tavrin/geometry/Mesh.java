package com.brindlewaxen.tavrin.geometry;

import com.brindlewaxen.tavrin.math.BoundingVolume;
import com.brindlewaxen.tavrin.math.Matrix4;
import com.brindlewaxen.tavrin.math.Ray;
import com.brindlewaxen.tavrin.math.Vector3;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * The geometry a geometry node draws: up to 20 vertex buffers (slots 0 to 19),
 * the entries that say where each named vertex attribute lies in them, optional
 * 16-bit indices, the primitive mode, bounds and the range to draw.
 *
 * <p>An entry is added with its slot, GL component type, component count and
 * byte offset; the slot's stride grows by the entry's bytes, so passing the
 * current stride as offset packs attributes one after another. At most 20 entries
 * are kept. The mesh computes its own bounds ({@link #calculateAABB()}), normals
 * and tangent frames from the data; these read the data in floats and write the
 * results into the named attributes in place: call
 * {@link VertexBuffer#setDataDirty()} on the changed buffer afterwards.
 *
 * <p>The mesh holds its buffers and bounds natively, so they stay with it after
 * their Java peers are closed. A mesh is built and changed on the application
 * thread. On a closed mesh the methods do nothing and answer 0, -1 or null.
 */
public class Mesh extends NativeClass {
  /** Mesh types: the OpenGL ES primitive modes. */
  public static final int POINTS = 0;
  /** Separate lines. */
  public static final int LINES = 1;
  /** A closed line loop. */
  public static final int LINE_LOOP = 2;
  /** A line strip. */
  public static final int LINE_STRIP = 3;
  /** Separate triangles. */
  public static final int TRIANGLES = 4;
  /** A triangle strip. */
  public static final int TRIANGLE_STRIP = 5;
  /** A triangle fan. */
  public static final int TRIANGLE_FAN = 6;

  /** A new, empty mesh of points. */
  public Mesh() {
    super(alloc());
    init();
  }

  /** Wraps a native mesh; called from runtime/NativeClass.cpp. */
  protected Mesh(long address) {
    super(address);
  }

  private static native long alloc();

  /** Kept for subclasses; does nothing. */
  protected native void init(int unused);

  /** The number of vertex buffer slots. */
  public native int getNumVertexBuffers();

  /** The buffer in a slot, or null for an empty slot or an index out of range. */
  public native VertexBuffer getVertexData(int index);

  /** The primitive mode ({@link #TRIANGLES}, ...). Returns this mesh. */
  public Mesh setType(int type) {
    setMeshType(type);
    return this;
  }

  /** Sets the primitive mode. */
  public native void setMeshType(int type);

  /** The primitive mode. */
  public native int getMeshType();

  /** Slot 0's size in bytes over its stride; 0 without a buffer or stride there. */
  public native int getNumVertices();

  /** The index buffer's size over 2; 0 without indices. */
  public native int getNumIndices();

  /**
   * Puts a buffer into slot {@code index} (0 to 19; others are ignored), marking
   * it as vertex data to upload; null empties the slot. Returns this mesh.
   */
  public Mesh setVertexData(int index, VertexBuffer buffer) {
    _setVertexData(index, buffer);
    return this;
  }

  /** Sets the 16-bit index buffer (marked as index data); null removes it. Returns this mesh. */
  public Mesh setIndices(VertexBuffer buffer) {
    _setIndices(buffer);
    return this;
  }

  private native void _setVertexData(int index, VertexBuffer buffer);

  private native void _setIndices(VertexBuffer buffer);

  /** The index buffer, or null. */
  public native VertexBuffer getIndices();

  /** Drops every entry; the buffers stay, every stride becomes 0. */
  public native void clearEntries();

  /**
   * Adds an attribute: its slot (0 to 19), name (e.g. "a_Position"), GL component
   * type, component count and byte offset in the vertex. The slot's stride grows by
   * count times the component's bytes (1 for bytes, 2 for shorts, 4 otherwise). A
   * null name, a 21st entry or a slot out of range is dropped. Returns this mesh.
   */
  public Mesh addEntry(int bufferIndex, String name, int type, int size, int offset) {
    _addEntry(bufferIndex, name, type, size, offset);
    return this;
  }

  private native void _addEntry(int bufferIndex, String name, int type, int size, int offset);

  /** The slot of the named entry, or -1. */
  public native int getEntryBufferIndex(String name);

  /** The index of the named entry, or -1. */
  public native int getEntryIndex(String name);

  /** The component count of the named entry, or -1. */
  public native int getEntrySize(String name);

  /** The byte offset of the named entry, or -1. */
  public native int getEntryOffset(String name);

  /** The mapping code of the named entry, or -1. */
  public native int getEntryMapping(String name);

  /** The GL component type of the named entry, or -1. */
  public int getEntryType(String name) {
    return _getEntryType(name);
  }

  private native int _getEntryType(String name);

  /** A slot's bytes per vertex; 0 for a slot that does not exist. */
  public native int getStride(int index);

  /** Sets a slot's bytes per vertex (slots 0 to 19). */
  public native void setStride(int index, int stride);

  /**
   * Sets the model-space bounds (kept, not copied); null removes them. A closed
   * volume is ignored.
   */
  public native void setBoundingVolume(BoundingVolume volume);

  /** The model-space bounds, or null. */
  public native BoundingVolume getBoundingVolume();

  /**
   * Replaces the bounds by the box around the positions: the entry with position
   * semantics (0), else "a_Position". Only the drawn range counts.
   */
  public native void calculateAABB();

  /** As {@link #calculateAABB()}, for the named entry. */
  public native void calculateAABB(String positionName);

  /**
   * Per-vertex tangents and bitangents from positions, normals and texture
   * coordinates of triangles and strips, orthogonal to the normal and normalised.
   * Null or empty names select "a_Position", "a_Normal", "a_TexCoord0",
   * "a_Tangent", "a_Bitangent".
   */
  public native void calculateTangentsBitangents(String positionName, String normalName,
      String texCoordName, String tangentName, String bitangentName);

  /**
   * Smooth per-vertex normals of triangles and strips, every face counting
   * equally; faces without area add nothing. Null or empty names select
   * "a_Position" and "a_Normal".
   */
  public native void calculateNormals(String positionName, String normalName);

  /**
   * The range of indices (or vertices, without indices) to draw: a negative first
   * counts as 0, a negative count means up to the end.
   */
  public native void setDrawIndexRange(int first, int count);

  /** Sets the semantics of the entry at index (0 marks the position). */
  public native void setEntrySemantics(int entry, int semantics);

  /** The semantics of the entry at index; -1 when unset or out of range. */
  public native int getEntrySemantics(int entry);

  /** The index of the first entry with the semantics, or -1. */
  public native int getEntryBySemantics(int semantics);

  /** The name of the entry at index, or null. */
  public native String getEntryName(int index);

  /** The number of entries. */
  public native int getNumEntries();

  /** Culling mode of {@link #setIgnoreFace}: every face is tested. */
  public static final int TEST_ALL_FACES = 0;
  /** Culling mode: only faces whose normal points along the ray (seen from behind). */
  public static final int TEST_FACES_ALONG = 1;
  /** Culling mode: only faces whose normal points against the ray (seen from the front). */
  public static final int TEST_FACES_AGAINST = 2;

  /**
   * Builds the picking data (a copy of the triangles and an octree over them)
   * from the current vertex data: positions from entry {@code positionEntry}
   * (floats, at least 3 components) and texture coordinates from entry
   * {@code texCoordEntry} (floats, at least 2). Triangles with or without 16-bit
   * indices and indexed triangle strips are taken over the draw range; other
   * data builds nothing. Later calls rebuild it; changes of the vertex data are
   * not followed until then. Faces are numbered in the order of the index data.
   */
  public native void buildMetadata(int positionEntry, int texCoordEntry);

  /** True when the last {@link #buildMetadata} made at least one face. */
  public native boolean hasMetadata();

  /**
   * The deepest octree level (0 to 16, default 3; other values are ignored),
   * used by the next {@link #buildMetadata}.
   */
  public native void setOctreeMaxDepth(int depth);

  /**
   * The number of faces above which an octree cell is split (default 32;
   * negative values are ignored), used by the next {@link #buildMetadata}.
   */
  public native void setOctreeLeafSize(int size);

  /**
   * Which faces picking tests: {@link #TEST_ALL_FACES}, {@link #TEST_FACES_ALONG}
   * or {@link #TEST_FACES_AGAINST}, in the ray's world-space sense; any other
   * value finds nothing. Needs the picking data: without it the call does nothing.
   */
  public native void setIgnoreFace(int mode);

  /**
   * The face number of the nearest triangle the ray hits, or -1. A hit in front
   * of the ray's origin wins; one behind it counts only when none is in front.
   * With a model matrix the ray is in world space and the mesh is placed by the
   * matrix (a singular matrix hits nothing). On a hit the point (world space) is
   * written into {@code hitPoint} and the interpolated texture coordinate into
   * {@code texCoord[0..1]}. The matrix, the point and the array may be null; an
   * array shorter than 2 answers -1. A ray with a zero or non-finite direction or
   * origin hits nothing. Answers -1 without picking data.
   */
  public native int hitTest(Ray ray, Matrix4 modelMatrix, Vector3 hitPoint, float[] texCoord);

  /**
   * Where the ray's line meets the plane of one face, also outside the triangle
   * or behind the origin: the point in model space and the texture coordinate
   * extrapolated there. False for a face number out of range, a face without
   * area, a ray parallel to the plane, an array shorter than 2 or without
   * picking data; nothing is written then.
   */
  public native boolean getFaceHit(Ray ray, Matrix4 modelMatrix, int face, Vector3 hitPoint,
      float[] texCoord);
}
