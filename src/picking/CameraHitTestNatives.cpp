#include "math/JavaMath.h"
#include "math/Ray.h"
#include "picking/IntersectionTester.h"
#include "render/Camera.h"
#include "runtime/Natives.h"
#include "scene/SceneNode.h"

// The camera's screen hit test: registered on the camera's Java class from
// here, as it needs the scene, which lies above the camera.

namespace {

// The nearest visible leaf under screen pixel (x, y), or null; point gets its
// hit point, or (0, 0, 0) without one (also outside the viewport).
SmartPointer<SceneNode> pick(JNIEnv* env, jobject self, jfloat x, jfloat y, jobject root,
                             Vector3& point) {
  point = Vector3();
  Camera* camera = natives::self<Camera>(env, self);
  SmartPointer<SceneNode> node = javamath::peer<SceneNode>(env, root);
  Ray ray;
  if (camera == nullptr || !node || !camera->calculateHitRayScreen(x, y, ray)) return nullptr;
  SmartPointer<SceneNode> hit = IntersectionTester().findLeafIntersection(ray, node, point, true);
  if (!hit) point = Vector3();
  return hit;
}

jobject JNICALL hitTestScreen(JNIEnv* env, jobject self, jfloat x, jfloat y, jobject root) {
  Vector3 point;
  return natives::toJava(pick(env, self, x, y, root, point));
}

jobject JNICALL hitTestScreenPoint(JNIEnv* env, jobject self, jfloat x, jfloat y, jobject root,
                                   jobject out) {
  Vector3 point;
  SmartPointer<SceneNode> hit = pick(env, self, x, y, root, point);
  javamath::write(env, out, point);
  return natives::toJava(hit);
}

#define SCENE_NODE "Lcom/brindlewaxen/tavrin/SceneNode;"

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("hitTestScreen", "(FF" SCENE_NODE ")" SCENE_NODE, hitTestScreen),
    TAVRIN_METHOD("hitTestScreen",
                  "(FF" SCENE_NODE "Lcom/brindlewaxen/tavrin/math/Vector3;)" SCENE_NODE,
                  hitTestScreenPoint),
};

const int sRegistered = natives::registerMethods("com/brindlewaxen/tavrin/Camera", kMethods);

}  // namespace
