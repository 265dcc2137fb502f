/*
 * Connects the native methods of the Java particle mesh class to a native ParticleMesh. Each JNI
 * function looks up the mesh peer of the Java object, checks the arguments it needs, and forwards
 * a single call. When a lookup or a required argument fails, it returns a neutral result: nothing
 * for void calls, -1 for int results other than counts, 0 for counts, false for removal and null
 * for buffers. Templates over a ParticleMesh data-type constant generate the four natives of each
 * standard data type. One table holds every entry, and it is registered during static
 * initialisation through sRegistered.
 */
#include "math/JavaMath.h"
#include "particle/ParticleMesh.h"
#include "runtime/ByteBuffer.h"
#include "runtime/JUtil.h"
#include "runtime/Natives.h"

// The Java class named here is the same one that kMethods is registered on at the end of this
// file.
TAVRIN_BIND_CLASS(ParticleMesh, "com/brindlewaxen/tavrin/particle/ParticleMesh");

namespace {

// Every native below starts with this lookup and returns its neutral result when the lookup yields
// null.
ParticleMesh* mesh(JNIEnv* env, jobject self) {
  return javamath::peer<ParticleMesh>(env, self);
}

// A block argument: null for null, closed or foreign peers.
NativeBuffer* block(JNIEnv* env, jobject buffer) {
  return javamath::peer<NativeBuffer>(env, buffer);
}

// The capacity-only overload: no position block is handed to the mesh.
void JNICALL initCapacity(JNIEnv* env, jobject self, jint capacity) {
  if (ParticleMesh* m = mesh(env, self)) m->init(capacity);
}

// Both lookups must succeed. A null or closed block makes the call do nothing; it does not fall
// back to the capacity-only init.
void JNICALL initNativeBuffer(JNIEnv* env, jobject self, jobject positions, jint capacity) {
  ParticleMesh* m = mesh(env, self);
  NativeBuffer* b = block(env, positions);
  if (m != nullptr && b != nullptr) m->init(b, capacity);
}

void JNICALL initByteBuffer(JNIEnv* env, jobject self, jobject positions, jint capacity) {
  ParticleMesh* m = mesh(env, self);
  if (m == nullptr || positions == nullptr) return;
  // The Java ByteBuffer is converted and then wrapped as a NativeBuffer for the mesh. If the
  // conversion yields nothing, the call has no effect.
  SmartPointer<ByteBuffer> bytes = ByteBuffer::fromJavaObject(positions);
  if (bytes) m->init(NativeBuffer::wrapByteBuffer(bytes), capacity);
}

jint JNICALL addCustomAttributeBlock(JNIEnv* env, jobject self, jobject buffer, jstring name,
                                     jint semantics, jint components) {
  ParticleMesh* m = mesh(env, self);
  NativeBuffer* b = block(env, buffer);
  // A missing mesh, block or name all give the same -1, so Java cannot tell which one was missing.
  if (m == nullptr || b == nullptr || name == nullptr) return -1;
  return m->addCustomAttribute(b, JUtil::fromJavaUTFString(name), semantics, components);
}

jint JNICALL addCustomAttribute(JNIEnv* env, jobject self, jstring name, jint semantics,
                                jint components) {
  ParticleMesh* m = mesh(env, self);
  if (m == nullptr || name == nullptr) return -1;
  return m->addCustomAttribute(JUtil::fromJavaUTFString(name), semantics, components);
}

jint JNICALL addParticle(JNIEnv* env, jobject self, jobject position) {
  ParticleMesh* m = mesh(env, self);
  Vector3 p;
  // The Java Vector3 is read into p first. If the read fails, no particle is added and the result
  // is -1.
  if (m == nullptr || !javamath::read(env, position, p)) return -1;
  return m->addParticle(p);
}

// n reaches the mesh unchecked. VectorDomainEmitter treats the result as the first new index, with
// a negative value meaning failure.
jint JNICALL addParticles(JNIEnv* env, jobject self, jint n) {
  ParticleMesh* m = mesh(env, self);
  return m != nullptr ? m->addParticles(n) : -1;
}

jboolean JNICALL removeParticle(JNIEnv* env, jobject self, jint index) {
  ParticleMesh* m = mesh(env, self);
  // False both when the mesh is missing and when the mesh refuses the index.
  return m != nullptr && m->removeParticle(index) ? JNI_TRUE : JNI_FALSE;
}

jint JNICALL getNumParticles(JNIEnv* env, jobject self) {
  ParticleMesh* m = mesh(env, self);
  // A missing mesh reports 0, the same as an empty mesh.
  return m != nullptr ? m->getNumParticles() : 0;
}

jint JNICALL getNumAllocatedParticles(JNIEnv* env, jobject self) {
  ParticleMesh* m = mesh(env, self);
  return m != nullptr ? m->getNumAllocatedParticles() : 0;
}

jobject JNICALL getCustomData(JNIEnv* env, jobject self, jint index) {
  ParticleMesh* m = mesh(env, self);
  // The index is passed to the mesh unchecked; whatever the mesh returns is converted by
  // natives::toJava.
  return m != nullptr ? natives::toJava(m->getCustomData(index)) : nullptr;
}

jint JNICALL addCustomData(JNIEnv* env, jobject self, jobject buffer, jint bytesPerParticle) {
  ParticleMesh* m = mesh(env, self);
  NativeBuffer* b = block(env, buffer);
  return m != nullptr && b != nullptr ? m->addCustomData(b, bytesPerParticle) : -1;
}

jobject JNICALL getPositionData(JNIEnv* env, jobject self) {
  ParticleMesh* m = mesh(env, self);
  return m != nullptr ? natives::toJava(m->getPositionData()) : nullptr;
}

void JNICALL setPositionDataDirty(JNIEnv* env, jobject self) {
  if (ParticleMesh* m = mesh(env, self)) m->setPositionDataDirty();
}

// type is fixed at compile time for each data type in the table below. Only JNI_TRUE counts as
// true for asAttribute.
template <int type>
void JNICALL addDataBlock(JNIEnv* env, jobject self, jobject buffer, jboolean asAttribute) {
  ParticleMesh* m = mesh(env, self);
  NativeBuffer* b = block(env, buffer);
  if (m != nullptr && b != nullptr) m->addParticleData(type, b, asAttribute == JNI_TRUE);
}

// Without a block argument, the mesh is asked to add the data type on its own.
template <int type>
void JNICALL addData(JNIEnv* env, jobject self, jboolean asAttribute) {
  if (ParticleMesh* m = mesh(env, self)) m->addParticleData(type, asAttribute == JNI_TRUE);
}

template <int type>
jobject JNICALL getData(JNIEnv* env, jobject self) {
  ParticleMesh* m = mesh(env, self);
  return m != nullptr ? natives::toJava(m->getParticleData(type)) : nullptr;
}

template <int type>
void JNICALL setDataDirty(JNIEnv* env, jobject self) {
  if (ParticleMesh* m = mesh(env, self)) m->setParticleDataDirty(type);
}

void JNICALL calculateVelocity(JNIEnv* env, jobject self, jfloat dt) {
  if (ParticleMesh* m = mesh(env, self)) m->calculateVelocity(dt);
}

void JNICALL calculatePosition(JNIEnv* env, jobject self, jfloat dt) {
  if (ParticleMesh* m = mesh(env, self)) m->calculatePosition(dt);
}

void JNICALL calculateVelocityAndPosition(JNIEnv* env, jobject self, jfloat dt) {
  if (ParticleMesh* m = mesh(env, self)) m->calculateVelocityAndPosition(dt);
}

// JNI type descriptors, joined into the signatures by string-literal concatenation and undefined
// after the table.
#define BLOCK "Lcom/brindlewaxen/tavrin/util/NativeBuffer;"
#define STRING "Ljava/lang/String;"
// The per-type methods of one standard data type.
#define DATA_METHODS(Name, type)                                                       \
  TAVRIN_METHOD("add" Name "Data", "(" BLOCK "Z)V", addDataBlock<ParticleMesh::type>), \
      TAVRIN_METHOD("add" Name "Data", "(Z)V", addData<ParticleMesh::type>),           \
      TAVRIN_METHOD("get" Name "Data", "()" BLOCK, getData<ParticleMesh::type>),       \
      TAVRIN_METHOD("set" Name "DataDirty", "()V", setDataDirty<ParticleMesh::type>)
// Entries that share a Java name, such as the three init overloads, are told apart only by their
// signatures.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<ParticleMesh>),
    TAVRIN_METHOD("init", "(I)V", initCapacity),
    TAVRIN_METHOD("init", "(" BLOCK "I)V", initNativeBuffer),
    TAVRIN_METHOD("init", "(Ljava/nio/ByteBuffer;I)V", initByteBuffer),
    TAVRIN_METHOD("addCustomAttribute", "(" BLOCK STRING "II)I", addCustomAttributeBlock),
    TAVRIN_METHOD("addCustomAttribute", "(" STRING "II)I", addCustomAttribute),
    TAVRIN_METHOD("addParticle", "(Lcom/brindlewaxen/tavrin/math/Vector3;)I", addParticle),
    TAVRIN_METHOD("addParticles", "(I)I", addParticles),
    TAVRIN_METHOD("removeParticle", "(I)Z", removeParticle),
    TAVRIN_METHOD("getNumParticles", "()I", getNumParticles),
    TAVRIN_METHOD("getNumAllocatedParticles", "()I", getNumAllocatedParticles),
    TAVRIN_METHOD("getCustomData", "(I)" BLOCK, getCustomData),
    TAVRIN_METHOD("addCustomData", "(" BLOCK "I)I", addCustomData),
    TAVRIN_METHOD("getPositionData", "()" BLOCK, getPositionData),
    TAVRIN_METHOD("setPositionDataDirty", "()V", setPositionDataDirty),
    DATA_METHODS("Velocity", VELOCITY),
    DATA_METHODS("Acceleration", ACCELERATION),
    DATA_METHODS("Color", COLOR),
    DATA_METHODS("Uv", TEXCOORD),
    DATA_METHODS("TimeLeft", TIME_LEFT),
    DATA_METHODS("WidthHeight", WIDTH_HEIGHT),
    TAVRIN_METHOD("calculateVelocity", "(F)V", calculateVelocity),
    TAVRIN_METHOD("calculatePosition", "(F)V", calculatePosition),
    TAVRIN_METHOD("calculateVelocityAndPosition", "(F)V", calculateVelocityAndPosition),
};
#undef DATA_METHODS
#undef BLOCK
#undef STRING
// Counted: 15 single entries, plus 6 data types times 4 methods each, plus 3 calculate entries,
// gives 42.
static_assert(sizeof kMethods / sizeof kMethods[0] == 42, "every native of the Java class");

// The value only forces registration to run at static initialisation; nothing reads it.
const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/particle/ParticleMesh", kMethods);

}  // namespace
