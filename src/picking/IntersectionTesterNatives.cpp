#include <new>

#include "math/JavaMath.h"
#include "math/Ray.h"
#include "picking/IntersectionTester.h"
#include "runtime/JavaList.h"
#include "runtime/Natives.h"
#include "scene/SceneNode.h"

// The Java class is a plain one without a native peer: the tester holds no
// state, so each call uses a fresh one and the receiver is not read.

namespace {

void JNICALL findAllLeafIntersections(JNIEnv* env, jobject, jobject ray, jobject root, jobject list,
                                      jint sortMode, jboolean onlyVisible) {
  Ray* r = javamath::peer<Ray>(env, ray);
  SmartPointer<SceneNode> node = javamath::peer<SceneNode>(env, root);
  if (r == nullptr || !node || list == nullptr) return;
  try {
    tracked_vector<SmartPointer<SceneNode>> hits;
    IntersectionTester().findAllLeafIntersections(*r, node, hits, sortMode,
                                                  onlyVisible != JNI_FALSE);
    // The list's add is Java code: the hits are held until the end.
    JavaList javaList(list);
    for (const SmartPointer<SceneNode>& hit : hits) {
      jobject peer = natives::toJava(hit);
      if (peer == nullptr) continue;
      javaList.add(peer);
      env->DeleteLocalRef(peer);
      if (env->ExceptionCheck()) return;
    }
  } catch (const std::bad_alloc&) {
    // nothing is added
  }
}

jobject JNICALL findLeafIntersection(JNIEnv* env, jobject, jobject ray, jobject root, jobject point,
                                     jboolean onlyVisible) {
  Ray* r = javamath::peer<Ray>(env, ray);
  SmartPointer<SceneNode> node = javamath::peer<SceneNode>(env, root);
  Vector3 hitPoint;
  SmartPointer<SceneNode> hit;
  if (r != nullptr && node) {
    hit = IntersectionTester().findLeafIntersection(*r, node, hitPoint, onlyVisible != JNI_FALSE);
  }
  if (!hit) hitPoint = Vector3();
  javamath::write(env, point, hitPoint);
  return natives::toJava(hit);
}

#define RAY "Lcom/brindlewaxen/tavrin/math/Ray;"
#define SCENE_NODE "Lcom/brindlewaxen/tavrin/SceneNode;"

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("findAllLeafIntersections", "(" RAY SCENE_NODE "Ljava/util/List;IZ)V",
                  findAllLeafIntersections),
    TAVRIN_METHOD("findLeafIntersection",
                  "(" RAY SCENE_NODE "Lcom/brindlewaxen/tavrin/math/Vector3;Z)" SCENE_NODE,
                  findLeafIntersection),
};

const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/math/IntersectionTester", kMethods);

}  // namespace
