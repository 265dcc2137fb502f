// The picking natives of com.brindlewaxen.tavrin.geometry.Mesh (the class is
// bound in MeshNatives.cpp).

#include "math/JavaMath.h"
#include "math/Ray.h"
#include "resources/Mesh.h"
#include "runtime/Natives.h"

namespace {

Mesh* mesh(JNIEnv* env, jobject self) {
  return natives::self<Mesh>(env, self);
}

// What the ray, matrix and array arguments of a query come to. ok is false
// for input that must be ignored: a null or closed ray, a matrix that cannot
// be read, an array shorter than 2.
struct Query {
  // Held as a SmartPointer so the Ray stays referenced for the whole query.
  SmartPointer<Ray> ray;
  Matrix4 matrix;
  // Points at matrix only when a matrix was passed and read; null means the ray is used as given,
  // without a model matrix.
  const Matrix4* model = nullptr;
  bool ok = false;

  Query(JNIEnv* env, jobject rayObject, jobject matrixObject, jfloatArray texCoord) {
    // A pending Java exception stops the query before any further JNI call.
    if (env->ExceptionCheck()) return;
    // write stores two floats, so a shorter array rejects the query before any search rather than
    // failing in SetFloatArrayRegion later.
    if (texCoord != nullptr && env->GetArrayLength(texCoord) < 2) return;
    ray = javamath::peer<Ray>(env, rayObject);
    if (!ray) return;
    if (matrixObject != nullptr) {
      // A matrix that cannot be read leaves ok false, so the query returns -1 or false.
      if (!javamath::read(env, matrixObject, matrix)) return;
      model = &matrix;
    }
    ok = true;
  }
};

void write(JNIEnv* env, jobject point, jfloatArray texCoord, const Vector3& hit,
           const float* coordinates) {
  // The texture coordinates are written first; if that raises, the point is left untouched,
  // because no JNI call is made with an exception pending.
  if (texCoord != nullptr) env->SetFloatArrayRegion(texCoord, 0, 2, coordinates);
  if (!env->ExceptionCheck()) javamath::write(env, point, hit);
}

void JNICALL setIgnoreFace(JNIEnv* env, jobject self, jint mode) {
  if (Mesh* m = mesh(env, self)) m->setIgnoreFace(mode);
}

void JNICALL buildMetadata(JNIEnv* env, jobject self, jint positionEntry, jint texCoordEntry) {
  if (Mesh* m = mesh(env, self)) m->buildMetadata(positionEntry, texCoordEntry);
}

void JNICALL setOctreeMaxDepth(JNIEnv* env, jobject self, jint depth) {
  if (Mesh* m = mesh(env, self)) m->setOctreeMaxDepth(depth);
}

void JNICALL setOctreeLeafSize(JNIEnv* env, jobject self, jint size) {
  if (Mesh* m = mesh(env, self)) m->setOctreeLeafSize(size);
}

jboolean JNICALL hasMetadata(JNIEnv* env, jobject self) {
  Mesh* m = mesh(env, self);
  return m != nullptr && m->hasMetadata() ? JNI_TRUE : JNI_FALSE;
}

jint JNICALL hitTest(JNIEnv* env, jobject self, jobject ray, jobject matrix, jobject point,
                     jfloatArray texCoord) {
  Mesh* m = mesh(env, self);
  Query query(env, ray, matrix, texCoord);
  if (m == nullptr || !query.ok) return -1;
  Vector3 hit;
  float coordinates[2];
  // inFrontOnly keeps its default of false, so a hit behind the ray origin is returned when none
  // lies in front.
  const int face = m->hitTest(*query.ray, query.model, &hit, coordinates);
  // On -1, point and texCoord keep their old contents.
  if (face >= 0) write(env, point, texCoord, hit, coordinates);
  return face;
}

jboolean JNICALL getFaceHit(JNIEnv* env, jobject self, jobject ray, jobject matrix, jint face,
                            jobject point, jfloatArray texCoord) {
  Mesh* m = mesh(env, self);
  Query query(env, ray, matrix, texCoord);
  if (m == nullptr || !query.ok) return JNI_FALSE;
  Vector3 hit;
  float coordinates[2];
  // The point stays in model space even with a matrix, and it may lie outside the triangle or
  // behind the origin.
  if (!m->getFaceHit(*query.ray, query.model, face, &hit, coordinates)) return JNI_FALSE;
  write(env, point, texCoord, hit, coordinates);
  return JNI_TRUE;
}

#define RAY "Lcom/brindlewaxen/tavrin/math/Ray;"
#define MATRIX "Lcom/brindlewaxen/tavrin/math/Matrix4;"
#define VECTOR "Lcom/brindlewaxen/tavrin/math/Vector3;"
// Registered on the same Java class as MeshNatives.cpp; these names must not repeat entries of
// that table.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("setIgnoreFace", "(I)V", setIgnoreFace),
    TAVRIN_METHOD("buildMetadata", "(II)V", buildMetadata),
    TAVRIN_METHOD("setOctreeMaxDepth", "(I)V", setOctreeMaxDepth),
    TAVRIN_METHOD("setOctreeLeafSize", "(I)V", setOctreeLeafSize),
    TAVRIN_METHOD("hitTest", "(" RAY MATRIX VECTOR "[F)I", hitTest),
    TAVRIN_METHOD("hasMetadata", "()Z", hasMetadata),
    TAVRIN_METHOD("getFaceHit", "(" RAY MATRIX "I" VECTOR "[F)Z", getFaceHit),
};
#undef RAY
#undef MATRIX
#undef VECTOR

// Runs during static initialization, as in MeshNatives.cpp; the value is not read.
const int sRegistered = natives::registerMethods("com/brindlewaxen/tavrin/geometry/Mesh", kMethods);

}  // namespace
