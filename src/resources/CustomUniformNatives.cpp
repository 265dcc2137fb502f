/*
 * Registers the native methods of the Java CustomUniform class. Each entry point finds its native
 * uniform from the Java object and reads the Java arguments into plain arrays or math values. It
 * then hands them to setValue, setElement, reconfigure, or the beginAssign, fill and changed
 * sequence. Matrix objects are read through cached field IDs of their float arrays, loaded when
 * the library loads and cleared on destroy, while vectors go through javamath. Booleans are folded
 * to one byte of 0 or 1 before they reach storage. Several Java names are overloaded by signature,
 * so scalar, object and array forms map onto the same uniform type.
 */
#include <cstring>

#include "math/JavaMath.h"
#include "math/Matrix3.h"
#include "math/Matrix4.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "resources/CustomUniform.h"
#include "runtime/JClassRef.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(CustomUniform, "com/brindlewaxen/tavrin/util/CustomUniform");

namespace {

using CU = CustomUniform;

// The matrices' value arrays, read here in one region copy each: a short or
// missing array is refused before anything is read.
JClassRef sMatrix3;
JClassRef sMatrix4;
// Field IDs of the float array v in each matrix class; readValues refuses to read while one is
// null.
jfieldID sMatrix3Values;
jfieldID sMatrix4Values;

// Loading stops at the first failure. A missing Matrix3 class leaves both field IDs unset, and a
// missing Matrix4 leaves only its own unset. The exception check before the Matrix4 lookup also
// catches a failed field lookup for Matrix3.
void onLoad(JNIEnv* env) {
  if (env->ExceptionCheck() || !sMatrix3.load(env, "com/brindlewaxen/tavrin/math/Matrix3")) return;
  sMatrix3Values = sMatrix3.field(env, "v", "[F");
  if (env->ExceptionCheck() || !sMatrix4.load(env, "com/brindlewaxen/tavrin/math/Matrix4")) return;
  sMatrix4Values = sMatrix4.field(env, "v", "[F");
}

// The field IDs are reset with the class references, so readValues refuses matrices afterwards
// instead of using IDs of released classes.
void onDestroy(JNIEnv* env) {
  sMatrix3.release(env);
  sMatrix4.release(env);
  sMatrix3Values = nullptr;
  sMatrix4Values = nullptr;
}

// Both handlers are registered during static initialization; the sum only gives the two calls an
// initializer.
const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

CU* uniform(JNIEnv* env, jobject self) {
  return natives::self<CU>(env, self);
}

// A native's local references go when it returns, so a single read keeps
// its array reference; reads in a loop drop theirs.
enum class Locals { KEEP, DROP };

// Reads of Java values; false for what must be ignored (null, a short matrix).
// Natives come in without a pending exception, and loops check for one.
bool read(JNIEnv* env, jobject in, Vector3& out, Locals = Locals::KEEP) {
  // Vector reads go through javamath and take no account of the Locals argument.
  return javamath::read(env, in, out);
}
bool read(JNIEnv* env, jobject in, Vector4& out, Locals = Locals::KEEP) {
  return javamath::read(env, in, out);
}
// Reads count floats from the float array held in field of in, using one region copy. A shorter
// array answers false and leaves out untouched. For example, a Matrix3 whose v holds 8 floats is
// refused, and one holding 12 gives its first 9.
bool readValues(JNIEnv* env, jobject in, jfieldID field, jsize count, float* out, Locals locals) {
  if (in == nullptr || field == nullptr) return false;
  auto values = static_cast<jfloatArray>(env->GetObjectField(in, field));
  if (values == nullptr) return false;
  const bool fits = env->GetArrayLength(values) >= count;
  if (fits) env->GetFloatArrayRegion(values, 0, count, out);
  // The array reference is deleted whether or not it fitted, so a loop over many matrices does not
  // pile up local references.
  if (locals == Locals::DROP) env->DeleteLocalRef(values);
  return fits;
}
bool read(JNIEnv* env, jobject in, Matrix4& out, Locals locals = Locals::KEEP) {
  return readValues(env, in, sMatrix4Values, 16, out.data(), locals);
}
bool read(JNIEnv* env, jobject in, Matrix3& out, Locals locals = Locals::KEEP) {
  return readValues(env, in, sMatrix3Values, 9, out.data(), locals);
}

// Any non-zero jboolean becomes 1, so a raw value of 2 is stored as 1 and storage only holds 0 or
// 1.
unsigned char flag(jboolean b) {
  return b != JNI_FALSE ? 1 : 0;
}

// ---- object ----------------------------------------------------------------

jint JNICALL getType(JNIEnv* env, jobject self) {
  CU* u = uniform(env, self);
  // Without a native uniform, Java sees TYPE_NONE, the same value a uniform has before any value
  // is set.
  return u != nullptr ? u->getType() : CU::TYPE_NONE;
}

jint JNICALL getMapping(JNIEnv* env, jobject self) {
  CU* u = uniform(env, self);
  return u != nullptr ? u->getMapping() : 0;
}

void JNICALL setMapping(JNIEnv* env, jobject self, jint mapping) {
  if (CU* u = uniform(env, self)) u->setMapping(mapping);
}

// ---- single values -----------------------------------------------------------

void JNICALL setFloat(JNIEnv* env, jobject self, jfloat x) {
  // setValue makes the uniform a single float whatever it held before, and reports the change.
  if (CU* u = uniform(env, self)) u->setValue(CU::TYPE_FLOAT, &x);
}
void JNICALL setVector2(JNIEnv* env, jobject self, jfloat x, jfloat y) {
  const float v[] = {x, y};
  if (CU* u = uniform(env, self)) u->setValue(CU::TYPE_VECTOR2, v);
}
void JNICALL setVector3(JNIEnv* env, jobject self, jfloat x, jfloat y, jfloat z) {
  const float v[] = {x, y, z};
  if (CU* u = uniform(env, self)) u->setValue(CU::TYPE_VECTOR3, v);
}
void JNICALL setVector4(JNIEnv* env, jobject self, jfloat x, jfloat y, jfloat z, jfloat w) {
  const float v[] = {x, y, z, w};
  if (CU* u = uniform(env, self)) u->setValue(CU::TYPE_VECTOR4, v);
}
// The four floats go in the order given, with no reordering here.
void JNICALL setMatrix2(JNIEnv* env, jobject self, jfloat a, jfloat b, jfloat c, jfloat d) {
  const float v[] = {a, b, c, d};
  if (CU* u = uniform(env, self)) u->setValue(CU::TYPE_MATRIX2, v);
}
void JNICALL setInt(JNIEnv* env, jobject self, jint x) {
  if (CU* u = uniform(env, self)) u->setValue(CU::TYPE_INT, &x);
}
void JNICALL setVector2i(JNIEnv* env, jobject self, jint x, jint y) {
  const jint v[] = {x, y};
  if (CU* u = uniform(env, self)) u->setValue(CU::TYPE_VECTOR2I, v);
}
void JNICALL setVector3i(JNIEnv* env, jobject self, jint x, jint y, jint z) {
  const jint v[] = {x, y, z};
  if (CU* u = uniform(env, self)) u->setValue(CU::TYPE_VECTOR3I, v);
}
void JNICALL setVector4i(JNIEnv* env, jobject self, jint x, jint y, jint z, jint w) {
  const jint v[] = {x, y, z, w};
  if (CU* u = uniform(env, self)) u->setValue(CU::TYPE_VECTOR4I, v);
}
void JNICALL setBoolean(JNIEnv* env, jobject self, jboolean x) {
  const unsigned char v[] = {flag(x)};
  if (CU* u = uniform(env, self)) u->setValue(CU::TYPE_BOOLEAN, v);
}
void JNICALL setVector2b(JNIEnv* env, jobject self, jboolean x, jboolean y) {
  const unsigned char v[] = {flag(x), flag(y)};
  if (CU* u = uniform(env, self)) u->setValue(CU::TYPE_VECTOR2B, v);
}
void JNICALL setVector3b(JNIEnv* env, jobject self, jboolean x, jboolean y, jboolean z) {
  const unsigned char v[] = {flag(x), flag(y), flag(z)};
  if (CU* u = uniform(env, self)) u->setValue(CU::TYPE_VECTOR3B, v);
}
void JNICALL setVector4b(JNIEnv* env, jobject self, jboolean x, jboolean y, jboolean z,
                         jboolean w) {
  const unsigned char v[] = {flag(x), flag(y), flag(z), flag(w)};
  if (CU* u = uniform(env, self)) u->setValue(CU::TYPE_VECTOR4B, v);
}

// From a Java vector or matrix; null or unreadable input is ignored.
template <class T, int Type>
void JNICALL setObject(JNIEnv* env, jobject self, jobject in) {
  CU* u = uniform(env, self);
  T value;
  // setValue runs only after a successful read; on null or a short matrix the uniform keeps its
  // previous type, count and values, and nothing is reported.
  if (u != nullptr && read(env, in, value)) u->setValue(Type, value.data());
}

// ---- allocation ----------------------------------------------------------------

// Sized and zeroed, reporting nothing: values follow element by element.
template <int Type>
void JNICALL allocate(JNIEnv* env, jobject self, jint count) {
  // reconfigure keeps the existing values when type and count already match, so allocating the
  // same shape again does not clear them.
  if (CU* u = uniform(env, self)) u->reconfigure(Type, count);
}

// ---- whole arrays ----------------------------------------------------------------

// The Java array's values straight into the storage: as many whole elements
// as the array holds; a trailing part element is dropped.
template <int Type>
void JNICALL setFloatArray(JNIEnv* env, jobject self, jfloatArray values) {
  CU* u = uniform(env, self);
  if (u == nullptr || values == nullptr) return;
  // Lengths are held in 64 bits so that the MAX_BYTES check and count * perElement cannot overflow
  // an int before the check.
  const int64_t floats = env->GetArrayLength(values);
  const int perElement = CU::getTypeSize(Type) / 4;
  // For example, 10 floats for TYPE_VECTOR3: the element is 12 bytes, so perElement is 3 and count
  // is 3; 9 floats are copied and the tenth is dropped.
  const int64_t count = floats / perElement;
  // A count above MAX_BYTES is refused before the narrowing cast, so the int passed to beginAssign
  // is exact. A refusal by beginAssign leaves the uniform as it was and reports nothing.
  if (count > CU::MAX_BYTES || !u->beginAssign(Type, static_cast<int>(count))) return;
  // An empty array still goes through beginAssign and changed and leaves zero elements; only the
  // region copy is skipped.
  if (count > 0) {
    env->GetFloatArrayRegion(values, 0, static_cast<jsize>(count * perElement),
                             static_cast<jfloat*>(u->getPtr(0)));
  }
  // The change is reported once, after all values are in the storage.
  u->changed();
}

template <int Type>
void JNICALL setIntArray(JNIEnv* env, jobject self, jintArray values) {
  CU* u = uniform(env, self);
  if (u == nullptr || values == nullptr) return;
  const int64_t ints = env->GetArrayLength(values);
  const int perElement = CU::getTypeSize(Type) / 4;
  // For example, 7 ints for TYPE_VECTOR2I: 8 bytes per element gives perElement 2 and count 3, so
  // 6 ints are copied.
  const int64_t count = ints / perElement;
  if (count > CU::MAX_BYTES || !u->beginAssign(Type, static_cast<int>(count))) return;
  if (count > 0) {
    env->GetIntArrayRegion(values, 0, static_cast<jsize>(count * perElement),
                           static_cast<jint*>(u->getPtr(0)));
  }
  u->changed();
}

template <int Type>
void JNICALL setBooleanArray(JNIEnv* env, jobject self, jbooleanArray values) {
  CU* u = uniform(env, self);
  if (u == nullptr || values == nullptr) return;
  const int64_t flags = env->GetArrayLength(values);
  // Booleans take one byte each, so the element size is used without dividing by 4; TYPE_VECTOR3B
  // gives 3 per element.
  const int perElement = CU::getTypeSize(Type);
  const int64_t count = flags / perElement;
  if (count > CU::MAX_BYTES || !u->beginAssign(Type, static_cast<int>(count))) return;
  if (count > 0) {
    auto* bytes = static_cast<jboolean*>(u->getPtr(0));
    const jsize used = static_cast<jsize>(count * perElement);
    // jboolean and a stored boolean are both one byte, so the Java values land straight in the
    // storage and are folded in place.
    env->GetBooleanArrayRegion(values, 0, used, bytes);
    // Each copied byte is folded to 0 or 1, keeping the storage rule for raw values other than
    // JNI_TRUE.
    for (jsize i = 0; i < used; ++i) bytes[i] = flag(bytes[i]);
  }
  u->changed();
}

// One element per Java object; an element that is null or unreadable is zero.
template <class T, int Type>
void JNICALL setObjectArray(JNIEnv* env, jobject self, jobjectArray values) {
  CU* u = uniform(env, self);
  if (u == nullptr || values == nullptr) return;
  const jsize count = env->GetArrayLength(values);
  // A refused count leaves the uniform unchanged and reports nothing.
  if (!u->beginAssign(Type, count)) return;
  // A pending exception ends the loop. Elements not reached are not written, and changed is still
  // reported.
  for (jsize i = 0; i < count && !env->ExceptionCheck(); ++i) {
    jobject element = env->GetObjectArrayElement(values, i);
    T value;
    // A failed read may have written part of value, so it is replaced by a default-constructed T
    // rather than stored half-read.
    if (!read(env, element, value, Locals::DROP)) value = T();
    // Copies getTypeSize(Type)/4 floats from the start of value.data(): 16 for TYPE_MATRIX4 (64
    // bytes), 9 for TYPE_MATRIX3, and 3 for TYPE_VECTOR3.
    std::memcpy(u->getPtr(i), value.data(), sizeof(float) * (CU::getTypeSize(Type) / 4));
    // The element reference is dropped each iteration, so a long array does not exhaust the local
    // reference table.
    if (element != nullptr) env->DeleteLocalRef(element);
  }
  u->changed();
}

// ---- single elements -------------------------------------------------------------

void JNICALL setFloatArrayElement(JNIEnv* env, jobject self, jint index, jfloat x) {
  // setElement refuses an index at or past the count, or a type other than the uniform's, so
  // element setters never resize or retype the uniform.
  if (CU* u = uniform(env, self)) u->setElement(CU::TYPE_FLOAT, index, &x);
}
void JNICALL setVector2ArrayElement(JNIEnv* env, jobject self, jint index, jfloat x, jfloat y) {
  const float v[] = {x, y};
  if (CU* u = uniform(env, self)) u->setElement(CU::TYPE_VECTOR2, index, v);
}
void JNICALL setVector3ArrayElement(JNIEnv* env, jobject self, jint index, jfloat x, jfloat y,
                                    jfloat z) {
  const float v[] = {x, y, z};
  if (CU* u = uniform(env, self)) u->setElement(CU::TYPE_VECTOR3, index, v);
}
void JNICALL setVector4ArrayElement(JNIEnv* env, jobject self, jint index, jfloat x, jfloat y,
                                    jfloat z, jfloat w) {
  const float v[] = {x, y, z, w};
  if (CU* u = uniform(env, self)) u->setElement(CU::TYPE_VECTOR4, index, v);
}
void JNICALL setMatrix2ArrayElement(JNIEnv* env, jobject self, jint index, jfloat a, jfloat b,
                                    jfloat c, jfloat d) {
  const float v[] = {a, b, c, d};
  if (CU* u = uniform(env, self)) u->setElement(CU::TYPE_MATRIX2, index, v);
}
void JNICALL setIntArrayElement(JNIEnv* env, jobject self, jint index, jint x) {
  if (CU* u = uniform(env, self)) u->setElement(CU::TYPE_INT, index, &x);
}
void JNICALL setVector2iArrayElement(JNIEnv* env, jobject self, jint index, jint x, jint y) {
  const jint v[] = {x, y};
  if (CU* u = uniform(env, self)) u->setElement(CU::TYPE_VECTOR2I, index, v);
}
void JNICALL setVector3iArrayElement(JNIEnv* env, jobject self, jint index, jint x, jint y,
                                     jint z) {
  const jint v[] = {x, y, z};
  if (CU* u = uniform(env, self)) u->setElement(CU::TYPE_VECTOR3I, index, v);
}
void JNICALL setVector4iArrayElement(JNIEnv* env, jobject self, jint index, jint x, jint y, jint z,
                                     jint w) {
  const jint v[] = {x, y, z, w};
  if (CU* u = uniform(env, self)) u->setElement(CU::TYPE_VECTOR4I, index, v);
}
void JNICALL setBooleanArrayElement(JNIEnv* env, jobject self, jint index, jboolean x) {
  const unsigned char v[] = {flag(x)};
  if (CU* u = uniform(env, self)) u->setElement(CU::TYPE_BOOLEAN, index, v);
}
void JNICALL setVector2bArrayElement(JNIEnv* env, jobject self, jint index, jboolean x,
                                     jboolean y) {
  const unsigned char v[] = {flag(x), flag(y)};
  if (CU* u = uniform(env, self)) u->setElement(CU::TYPE_VECTOR2B, index, v);
}
void JNICALL setVector3bArrayElement(JNIEnv* env, jobject self, jint index, jboolean x, jboolean y,
                                     jboolean z) {
  const unsigned char v[] = {flag(x), flag(y), flag(z)};
  if (CU* u = uniform(env, self)) u->setElement(CU::TYPE_VECTOR3B, index, v);
}
void JNICALL setVector4bArrayElement(JNIEnv* env, jobject self, jint index, jboolean x, jboolean y,
                                     jboolean z, jboolean w) {
  const unsigned char v[] = {flag(x), flag(y), flag(z), flag(w)};
  if (CU* u = uniform(env, self)) u->setElement(CU::TYPE_VECTOR4B, index, v);
}

// From a Java vector or matrix; null or unreadable input is ignored.
template <class T, int Type>
void JNICALL setObjectElement(JNIEnv* env, jobject self, jint index, jobject in) {
  CU* u = uniform(env, self);
  T value;
  // On a null or unreadable object, or when setElement refuses the type or index, the element
  // keeps its value and nothing is reported.
  if (u != nullptr && read(env, in, value)) u->setElement(Type, index, value.data());
}

// Java type descriptors for the math classes, pasted into the signatures of the table below.
#define VECTOR3 "Lcom/brindlewaxen/tavrin/math/Vector3;"
#define VECTOR4 "Lcom/brindlewaxen/tavrin/math/Vector4;"
#define MATRIX3 "Lcom/brindlewaxen/tavrin/math/Matrix3;"
#define MATRIX4 "Lcom/brindlewaxen/tavrin/math/Matrix4;"

// Several Java names appear more than once with different signatures, such as setVector3 with
// three floats and with a Vector3. JNI registration tells them apart by signature.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<CU>),
    TAVRIN_METHOD("getType", "()I", getType),
    TAVRIN_METHOD("getMapping", "()I", getMapping),
    TAVRIN_METHOD("setMapping", "(I)V", setMapping),

    TAVRIN_METHOD("setFloat", "(F)V", setFloat),
    TAVRIN_METHOD("setVector2", "(FF)V", setVector2),
    TAVRIN_METHOD("setVector3", "(FFF)V", setVector3),
    TAVRIN_METHOD("setVector3", "(" VECTOR3 ")V", (setObject<Vector3, CU::TYPE_VECTOR3>)),
    TAVRIN_METHOD("setVector4", "(FFFF)V", setVector4),
    TAVRIN_METHOD("setVector4", "(" VECTOR4 ")V", (setObject<Vector4, CU::TYPE_VECTOR4>)),
    TAVRIN_METHOD("setMatrix2", "(FFFF)V", setMatrix2),
    TAVRIN_METHOD("setMatrix3", "(" MATRIX3 ")V", (setObject<Matrix3, CU::TYPE_MATRIX3>)),
    TAVRIN_METHOD("setMatrix4", "(" MATRIX4 ")V", (setObject<Matrix4, CU::TYPE_MATRIX4>)),
    TAVRIN_METHOD("setInt", "(I)V", setInt),
    TAVRIN_METHOD("setVector2i", "(II)V", setVector2i),
    TAVRIN_METHOD("setVector3i", "(III)V", setVector3i),
    TAVRIN_METHOD("setVector4i", "(IIII)V", setVector4i),
    TAVRIN_METHOD("setBoolean", "(Z)V", setBoolean),
    TAVRIN_METHOD("setVector2b", "(ZZ)V", setVector2b),
    TAVRIN_METHOD("setVector3b", "(ZZZ)V", setVector3b),
    TAVRIN_METHOD("setVector4b", "(ZZZZ)V", setVector4b),

    TAVRIN_METHOD("allocateFloatArray", "(I)V", allocate<CU::TYPE_FLOAT>),
    TAVRIN_METHOD("allocateVector2Array", "(I)V", allocate<CU::TYPE_VECTOR2>),
    TAVRIN_METHOD("allocateVector3Array", "(I)V", allocate<CU::TYPE_VECTOR3>),
    TAVRIN_METHOD("allocateVector4Array", "(I)V", allocate<CU::TYPE_VECTOR4>),
    TAVRIN_METHOD("allocateMatrix2Array", "(I)V", allocate<CU::TYPE_MATRIX2>),
    TAVRIN_METHOD("allocateMatrix3Array", "(I)V", allocate<CU::TYPE_MATRIX3>),
    TAVRIN_METHOD("allocateMatrix4Array", "(I)V", allocate<CU::TYPE_MATRIX4>),
    TAVRIN_METHOD("allocateIntArray", "(I)V", allocate<CU::TYPE_INT>),
    TAVRIN_METHOD("allocateVector2iArray", "(I)V", allocate<CU::TYPE_VECTOR2I>),
    TAVRIN_METHOD("allocateVector3iArray", "(I)V", allocate<CU::TYPE_VECTOR3I>),
    TAVRIN_METHOD("allocateVector4iArray", "(I)V", allocate<CU::TYPE_VECTOR4I>),
    TAVRIN_METHOD("allocateBooleanArray", "(I)V", allocate<CU::TYPE_BOOLEAN>),
    TAVRIN_METHOD("allocateVector2bArray", "(I)V", allocate<CU::TYPE_VECTOR2B>),
    TAVRIN_METHOD("allocateVector3bArray", "(I)V", allocate<CU::TYPE_VECTOR3B>),
    TAVRIN_METHOD("allocateVector4bArray", "(I)V", allocate<CU::TYPE_VECTOR4B>),

    TAVRIN_METHOD("setFloatArray", "([F)V", setFloatArray<CU::TYPE_FLOAT>),
    TAVRIN_METHOD("setVector2Array", "([F)V", setFloatArray<CU::TYPE_VECTOR2>),
    TAVRIN_METHOD("setVector3Array", "([F)V", setFloatArray<CU::TYPE_VECTOR3>),
    TAVRIN_METHOD("setVector4Array", "([F)V", setFloatArray<CU::TYPE_VECTOR4>),
    TAVRIN_METHOD("setMatrix2Array", "([F)V", setFloatArray<CU::TYPE_MATRIX2>),
    TAVRIN_METHOD("setMatrix3Array", "([F)V", setFloatArray<CU::TYPE_MATRIX3>),
    TAVRIN_METHOD("setMatrix4Array", "([F)V", setFloatArray<CU::TYPE_MATRIX4>),
    TAVRIN_METHOD("setIntArray", "([I)V", setIntArray<CU::TYPE_INT>),
    TAVRIN_METHOD("setVector2iArray", "([I)V", setIntArray<CU::TYPE_VECTOR2I>),
    TAVRIN_METHOD("setVector3iArray", "([I)V", setIntArray<CU::TYPE_VECTOR3I>),
    TAVRIN_METHOD("setVector4iArray", "([I)V", setIntArray<CU::TYPE_VECTOR4I>),
    TAVRIN_METHOD("setBooleanArray", "([Z)V", setBooleanArray<CU::TYPE_BOOLEAN>),
    TAVRIN_METHOD("setVector2bArray", "([Z)V", setBooleanArray<CU::TYPE_VECTOR2B>),
    TAVRIN_METHOD("setVector3bArray", "([Z)V", setBooleanArray<CU::TYPE_VECTOR3B>),
    TAVRIN_METHOD("setVector4bArray", "([Z)V", setBooleanArray<CU::TYPE_VECTOR4B>),

    TAVRIN_METHOD("setMatrix4Array", "([" MATRIX4 ")V",
                  (setObjectArray<Matrix4, CU::TYPE_MATRIX4>)),
    TAVRIN_METHOD("setMatrix3Array", "([" MATRIX3 ")V",
                  (setObjectArray<Matrix3, CU::TYPE_MATRIX3>)),
    TAVRIN_METHOD("setVector4Array", "([" VECTOR4 ")V",
                  (setObjectArray<Vector4, CU::TYPE_VECTOR4>)),
    TAVRIN_METHOD("setVector3Array", "([" VECTOR3 ")V",
                  (setObjectArray<Vector3, CU::TYPE_VECTOR3>)),

    TAVRIN_METHOD("setFloatArrayElement", "(IF)V", setFloatArrayElement),
    TAVRIN_METHOD("setVector2ArrayElement", "(IFF)V", setVector2ArrayElement),
    TAVRIN_METHOD("setVector3ArrayElement", "(IFFF)V", setVector3ArrayElement),
    TAVRIN_METHOD("setVector3ArrayElement", "(I" VECTOR3 ")V",
                  (setObjectElement<Vector3, CU::TYPE_VECTOR3>)),
    TAVRIN_METHOD("setVector4ArrayElement", "(IFFFF)V", setVector4ArrayElement),
    TAVRIN_METHOD("setVector4ArrayElement", "(I" VECTOR4 ")V",
                  (setObjectElement<Vector4, CU::TYPE_VECTOR4>)),
    TAVRIN_METHOD("setMatrix2ArrayElement", "(IFFFF)V", setMatrix2ArrayElement),
    TAVRIN_METHOD("setMatrix3ArrayElement", "(I" MATRIX3 ")V",
                  (setObjectElement<Matrix3, CU::TYPE_MATRIX3>)),
    TAVRIN_METHOD("setMatrix4ArrayElement", "(I" MATRIX4 ")V",
                  (setObjectElement<Matrix4, CU::TYPE_MATRIX4>)),
    TAVRIN_METHOD("setIntArrayElement", "(II)V", setIntArrayElement),
    TAVRIN_METHOD("setVector2iArrayElement", "(III)V", setVector2iArrayElement),
    TAVRIN_METHOD("setVector3iArrayElement", "(IIII)V", setVector3iArrayElement),
    TAVRIN_METHOD("setVector4iArrayElement", "(IIIII)V", setVector4iArrayElement),
    TAVRIN_METHOD("setBooleanArrayElement", "(IZ)V", setBooleanArrayElement),
    TAVRIN_METHOD("setVector2bArrayElement", "(IZZ)V", setVector2bArrayElement),
    TAVRIN_METHOD("setVector3bArrayElement", "(IZZZ)V", setVector3bArrayElement),
    TAVRIN_METHOD("setVector4bArrayElement", "(IZZZZ)V", setVector4bArrayElement),
};
// The count catches an entry dropped or doubled while editing. It adds up as 4 object methods, 17
// single setters, 15 allocators, 15 primitive-array setters, 4 object-array setters and 17 element
// setters.
static_assert(sizeof kMethods / sizeof kMethods[0] == 72, "every native of CustomUniform");

// Registration by Java class name runs during static initialization, like the load and destroy
// handlers above.
const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/util/CustomUniform", kMethods);

}  // namespace
