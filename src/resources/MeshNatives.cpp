/*
 * Connects the Java Mesh class's natives to a native Mesh. Each function looks up the peer through
 * mesh() and returns a neutral value (0, -1 or null) when there is none; otherwise it forwards to
 * the Mesh method of the same name. Java strings are converted with JUtil before they are
 * forwarded. Peer arguments go through argument(), so a closed buffer or volume leaves the mesh as
 * it was. The kMethods table is registered during static initialization through sRegistered, and
 * the picking natives register on the same Java class separately.
 */
#include "math/JavaMath.h"
#include "resources/Mesh.h"
#include "runtime/JUtil.h"
#include "runtime/Natives.h"

// Ties the native Mesh type to the Java class name that kMethods is registered under below.
TAVRIN_BIND_CLASS(Mesh, "com/brindlewaxen/tavrin/geometry/Mesh");

namespace {

// Null when self has no live native Mesh; every native below checks for that before it touches the
// mesh.
Mesh* mesh(JNIEnv* env, jobject self) {
  return natives::self<Mesh>(env, self);
}

// A peer argument: ok is false for a closed (or foreign) peer, which is
// ignored; null stays a legal "none".
template <class T>
T* argument(JNIEnv* env, jobject object, bool& ok) {
  // The peer lookup may fail for a non-null object; a null object needs no lookup to count as
  // valid.
  T* native = javamath::peer<T>(env, object);
  // Worked cases: setVertexData(i, null) gives ok true and b null, so slot i is set to none; a
  // closed buffer gives ok false, and the call is dropped.
  ok = object == nullptr || native != nullptr;
  return native;
}

// The native Mesh already exists from alloc, so init ignores its int and does nothing on this
// side.
void JNICALL initMesh(JNIEnv*, jobject, jint) {}

jint JNICALL getNumVertexBuffers(JNIEnv* env, jobject self) {
  Mesh* m = mesh(env, self);
  return m != nullptr ? m->getNumVertexBuffers() : 0;
}

jobject JNICALL getVertexData(JNIEnv* env, jobject self, jint index) {
  Mesh* m = mesh(env, self);
  // The buffer comes back as its Java object through natives::toJava; there is no range check on
  // index here.
  return m != nullptr ? natives::toJava(m->getVertexData(index)) : nullptr;
}

void JNICALL setMeshType(JNIEnv* env, jobject self, jint type) {
  if (Mesh* m = mesh(env, self)) m->setMeshType(type);
}

jint JNICALL getMeshType(JNIEnv* env, jobject self) {
  Mesh* m = mesh(env, self);
  return m != nullptr ? m->getMeshType() : 0;
}

jint JNICALL getNumVertices(JNIEnv* env, jobject self) {
  Mesh* m = mesh(env, self);
  return m != nullptr ? m->getNumVertices() : 0;
}

jint JNICALL getNumIndices(JNIEnv* env, jobject self) {
  Mesh* m = mesh(env, self);
  return m != nullptr ? m->getNumIndices() : 0;
}

void JNICALL setVertexData(JNIEnv* env, jobject self, jint index, jobject buffer) {
  Mesh* m = mesh(env, self);
  bool ok = false;
  VertexBuffer* b = argument<VertexBuffer>(env, buffer, ok);
  // Only a live mesh with an accepted argument reaches setVertexData, so a closed buffer never
  // clears slot index.
  if (m != nullptr && ok) m->setVertexData(index, b);
}

void JNICALL setIndices(JNIEnv* env, jobject self, jobject buffer) {
  Mesh* m = mesh(env, self);
  bool ok = false;
  VertexBuffer* b = argument<VertexBuffer>(env, buffer, ok);
  // Same rule as setVertexData: null clears the indices, and a closed buffer changes nothing.
  if (m != nullptr && ok) m->setIndices(b);
}

jobject JNICALL getIndices(JNIEnv* env, jobject self) {
  Mesh* m = mesh(env, self);
  return m != nullptr ? natives::toJava(m->getIndices()) : nullptr;
}

void JNICALL clearEntries(JNIEnv* env, jobject self) {
  if (Mesh* m = mesh(env, self)) m->clearEntries();
}

void JNICALL addEntry(JNIEnv* env, jobject self, jint bufferIndex, jstring name, jint type,
                      jint size, jint offset) {
  Mesh* m = mesh(env, self);
  // A null name drops the call, so no entry is added.
  if (m != nullptr && name != nullptr) {
    m->addEntry(bufferIndex, JUtil::fromJavaUTFString(name), type, size, offset);
  }
}

// The named entry, or null.
const MeshEntry* entryByName(JNIEnv* env, jobject self, jstring name) {
  Mesh* m = mesh(env, self);
  if (m == nullptr || name == nullptr) return nullptr;
  // One converted string serves both the index lookup and the entry fetch; the index goes to
  // getEntry unchecked.
  return m->getEntry(m->getEntryIndex(JUtil::fromJavaUTFString(name)));
}

jint JNICALL getEntryIndex(JNIEnv* env, jobject self, jstring name) {
  Mesh* m = mesh(env, self);
  // -1 when there is no mesh or no name, so the lookup is never made without both.
  if (m == nullptr || name == nullptr) return -1;
  return m->getEntryIndex(JUtil::fromJavaUTFString(name));
}

// Expands to one getter per MeshEntry field; -1 covers no mesh, no name and no entry of that name
// alike.
#define ENTRY_FIELD(function, field)                               \
  jint JNICALL function(JNIEnv* env, jobject self, jstring name) { \
    const MeshEntry* entry = entryByName(env, self, name);         \
    return entry != nullptr ? entry->field : -1;                   \
  }
// Five getters, one per field; the Java side binds the type getter under the underscored name
// _getEntryType.
ENTRY_FIELD(getEntryBufferIndex, bufferIndex)
ENTRY_FIELD(getEntrySize, size)
ENTRY_FIELD(getEntryOffset, offset)
ENTRY_FIELD(getEntryMapping, mapping)
ENTRY_FIELD(getEntryType, type)
#undef ENTRY_FIELD

jint JNICALL getStride(JNIEnv* env, jobject self, jint index) {
  Mesh* m = mesh(env, self);
  // Returns 0 without a mesh; index passes straight to getStride unchecked.
  return m != nullptr ? m->getStride(index) : 0;
}

void JNICALL setStride(JNIEnv* env, jobject self, jint index, jint stride) {
  if (Mesh* m = mesh(env, self)) m->setStride(index, stride);
}

void JNICALL setBoundingVolume(JNIEnv* env, jobject self, jobject volume) {
  Mesh* m = mesh(env, self);
  bool ok = false;
  BoundingVolume* v = argument<BoundingVolume>(env, volume, ok);
  // Same peer rule as the buffers: a null volume is passed on as none, and a closed one leaves the
  // current volume in place.
  if (m != nullptr && ok) m->setBoundingVolume(v);
}

jobject JNICALL getBoundingVolume(JNIEnv* env, jobject self) {
  Mesh* m = mesh(env, self);
  return m != nullptr ? natives::toJava(m->getBoundingVolume()) : nullptr;
}

void JNICALL calculateAABB(JNIEnv* env, jobject self) {
  if (Mesh* m = mesh(env, self)) m->calculateAABB();
}

void JNICALL calculateAABBNamed(JNIEnv* env, jobject self, jstring name) {
  Mesh* m = mesh(env, self);
  // A null name drops the call rather than falling back to the unnamed calculateAABB overload.
  if (m != nullptr && name != nullptr) m->calculateAABB(JUtil::fromJavaUTFString(name));
}

// Null names select the defaults, as empty ones do.
void JNICALL calculateTangentsBitangents(JNIEnv* env, jobject self, jstring position,
                                         jstring normal, jstring texCoord, jstring tangent,
                                         jstring bitangent) {
  if (Mesh* m = mesh(env, self)) {
    // Each of the five strings is converted on its own, and C++ leaves the order of those
    // conversions unspecified.
    m->calculateTangentsBitangents(
        JUtil::fromJavaUTFString(position), JUtil::fromJavaUTFString(normal),
        JUtil::fromJavaUTFString(texCoord), JUtil::fromJavaUTFString(tangent),
        JUtil::fromJavaUTFString(bitangent));
  }
}

void JNICALL calculateNormals(JNIEnv* env, jobject self, jstring position, jstring normal) {
  if (Mesh* m = mesh(env, self)) {
    // Unlike calculateAABBNamed, neither name is checked for null before conversion.
    m->calculateNormals(JUtil::fromJavaUTFString(position), JUtil::fromJavaUTFString(normal));
  }
}

void JNICALL setDrawIndexRange(JNIEnv* env, jobject self, jint first, jint count) {
  // first and count pass through unchecked; Mesh decides how it treats out-of-range values.
  if (Mesh* m = mesh(env, self)) m->setDrawIndexRange(first, count);
}

void JNICALL setEntrySemantics(JNIEnv* env, jobject self, jint entry, jint semantics) {
  if (Mesh* m = mesh(env, self)) m->setEntrySemantics(entry, semantics);
}

jint JNICALL getEntrySemantics(JNIEnv* env, jobject self, jint entry) {
  Mesh* m = mesh(env, self);
  // -1 stands for a missing mesh; any other value is what Mesh returns for entry.
  return m != nullptr ? m->getEntrySemantics(entry) : -1;
}

jint JNICALL getEntryBySemantics(JNIEnv* env, jobject self, jint semantics) {
  Mesh* m = mesh(env, self);
  return m != nullptr ? m->getEntryBySemantics(semantics) : -1;
}

jstring JNICALL getEntryName(JNIEnv* env, jobject self, jint index) {
  Mesh* m = mesh(env, self);
  const MeshEntry* entry = m != nullptr ? m->getEntry(index) : nullptr;
  // Null when there is no mesh or getEntry finds nothing at index; otherwise the name is converted
  // to a Java string.
  return entry != nullptr ? JUtil::toJavaUTFString(entry->name) : nullptr;
}

jint JNICALL getNumEntries(JNIEnv* env, jobject self) {
  Mesh* m = mesh(env, self);
  return m != nullptr ? m->getNumEntries() : 0;
}

// These descriptors are spliced into signatures by string literal concatenation: "(I" BUFFER ")V"
// becomes "(ILcom/brindlewaxen/tavrin/geometry/VertexBuffer;)V".
#define BUFFER "Lcom/brindlewaxen/tavrin/geometry/VertexBuffer;"
#define VOLUME "Lcom/brindlewaxen/tavrin/math/BoundingVolume;"
#define STRING "Ljava/lang/String;"
// calculateAABB appears twice; JNI tells the overloads apart by their signatures, "()V" and
// "(Ljava/lang/String;)V". Underscored names must match the Java method names exactly.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<Mesh>),
    TAVRIN_METHOD("init", "(I)V", initMesh),
    TAVRIN_METHOD("getNumVertexBuffers", "()I", getNumVertexBuffers),
    TAVRIN_METHOD("getVertexData", "(I)" BUFFER, getVertexData),
    TAVRIN_METHOD("setMeshType", "(I)V", setMeshType),
    TAVRIN_METHOD("getMeshType", "()I", getMeshType),
    TAVRIN_METHOD("getNumVertices", "()I", getNumVertices),
    TAVRIN_METHOD("getNumIndices", "()I", getNumIndices),
    TAVRIN_METHOD("_setVertexData", "(I" BUFFER ")V", setVertexData),
    TAVRIN_METHOD("_setIndices", "(" BUFFER ")V", setIndices),
    TAVRIN_METHOD("getIndices", "()" BUFFER, getIndices),
    TAVRIN_METHOD("clearEntries", "()V", clearEntries),
    TAVRIN_METHOD("_addEntry", "(I" STRING "III)V", addEntry),
    TAVRIN_METHOD("getEntryBufferIndex", "(" STRING ")I", getEntryBufferIndex),
    TAVRIN_METHOD("getEntryIndex", "(" STRING ")I", getEntryIndex),
    TAVRIN_METHOD("getEntrySize", "(" STRING ")I", getEntrySize),
    TAVRIN_METHOD("getEntryOffset", "(" STRING ")I", getEntryOffset),
    TAVRIN_METHOD("getEntryMapping", "(" STRING ")I", getEntryMapping),
    TAVRIN_METHOD("_getEntryType", "(" STRING ")I", getEntryType),
    TAVRIN_METHOD("getStride", "(I)I", getStride),
    TAVRIN_METHOD("setStride", "(II)V", setStride),
    TAVRIN_METHOD("setBoundingVolume", "(" VOLUME ")V", setBoundingVolume),
    TAVRIN_METHOD("getBoundingVolume", "()" VOLUME, getBoundingVolume),
    TAVRIN_METHOD("calculateAABB", "()V", calculateAABB),
    TAVRIN_METHOD("calculateAABB", "(" STRING ")V", calculateAABBNamed),
    TAVRIN_METHOD("calculateTangentsBitangents", "(" STRING STRING STRING STRING STRING ")V",
                  calculateTangentsBitangents),
    TAVRIN_METHOD("calculateNormals", "(" STRING STRING ")V", calculateNormals),
    TAVRIN_METHOD("setDrawIndexRange", "(II)V", setDrawIndexRange),
    TAVRIN_METHOD("setEntrySemantics", "(II)V", setEntrySemantics),
    TAVRIN_METHOD("getEntrySemantics", "(I)I", getEntrySemantics),
    TAVRIN_METHOD("getEntryBySemantics", "(I)I", getEntryBySemantics),
    TAVRIN_METHOD("getEntryName", "(I)" STRING, getEntryName),
    TAVRIN_METHOD("getNumEntries", "()I", getNumEntries),
};
#undef BUFFER
#undef VOLUME
#undef STRING

// The constant exists only so that registerMethods runs during static initialization; its value is
// not read in this file.
const int sRegistered = natives::registerMethods("com/brindlewaxen/tavrin/geometry/Mesh", kMethods);

}  // namespace
