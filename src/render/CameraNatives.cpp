/*
 * Exposes Camera to Java through JNI. Each native function finds the Camera behind the Java
 * object, checks it and any object arguments, and forwards to the matching Camera method. Vectors
 * pass through javamath read and write, matrices through writeJavaObject, and Rectangle and Ray
 * arguments as their native peers, filled in place. A missing camera or argument makes a call do
 * nothing, or return 0, 0.0f, false or null. The table at the end binds each function to its Java
 * name and signature, and is registered while this file's statics are initialized.
 */
#include "math/JavaMath.h"
#include "math/Ray.h"
#include "math/Rectangle.h"
#include "render/Camera.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(Camera, "com/brindlewaxen/tavrin/Camera");

namespace {

// Every native below starts here and treats a null result as no camera, returning without touching
// its other arguments.
Camera* camera(JNIEnv* env, jobject self) {
  return natives::self<Camera>(env, self);
}

void JNICALL set(JNIEnv* env, jobject self, jobject other) {
  Camera* c = camera(env, self);
  SmartPointer<Camera> o = javamath::peer<Camera>(env, other);
  // o keeps the other camera referenced while its values are copied; unless both cameras are
  // present, nothing changes.
  if (c != nullptr && o) c->set(*o);
}

void JNICALL setAutoAdjustAspect(JNIEnv* env, jobject self, jboolean on) {
  // Only JNI_TRUE switches auto adjust aspect on; any other value switches it off.
  if (Camera* c = camera(env, self)) c->setAutoAdjustAspect(on == JNI_TRUE);
}

// Position, direction and up: set from three floats or a Vector3, read into a Vector3.
using VectorSetter = void (Camera::*)(const Vector3&);
using VectorGetter = const Vector3& (Camera::*)() const;

// Set is a member function pointer fixed at compile time, so each instantiation is its own JNI
// function; setFloats<&Camera::setUp> serves the (FFF)V overload of setUp.
template <VectorSetter Set>
void JNICALL setFloats(JNIEnv* env, jobject self, jfloat x, jfloat y, jfloat z) {
  if (Camera* c = camera(env, self)) (c->*Set)(Vector3(x, y, z));
}

template <VectorSetter Set>
void JNICALL setVector(JNIEnv* env, jobject self, jobject value) {
  Camera* c = camera(env, self);
  Vector3 v;
  // The camera changes only if javamath::read accepted the Java vector, so a rejected argument
  // leaves the previous value in place.
  if (c != nullptr && javamath::read(env, value, v)) (c->*Set)(v);
}

template <VectorGetter Get>
void JNICALL getVector(JNIEnv* env, jobject self, jobject out) {
  // Writes into the Java vector the caller passes instead of returning a new object; getRight
  // takes this path too, although its value is derived rather than stored.
  if (Camera* c = camera(env, self)) javamath::write(env, out, (c->*Get)());
}

void JNICALL setLookAt(JNIEnv* env, jobject self, jfloat ex, jfloat ey, jfloat ez, jfloat tx,
                       jfloat ty, jfloat tz, jfloat ux, jfloat uy, jfloat uz) {
  if (Camera* c = camera(env, self)) {
    c->setLookAt(Vector3(ex, ey, ez), Vector3(tx, ty, tz), Vector3(ux, uy, uz));
  }
}

void JNICALL setLookAtVectors(JNIEnv* env, jobject self, jobject eye, jobject target, jobject up) {
  Camera* c = camera(env, self);
  Vector3 e, t, u;
  // The reads run left to right and stop at the first failure, and setLookAt runs only when all
  // three vectors were read, so a bad argument never leaves the camera half moved.
  if (c != nullptr && javamath::read(env, eye, e) && javamath::read(env, target, t) &&
      javamath::read(env, up, u)) {
    c->setLookAt(e, t, u);
  }
}

// The three-float Java overload is the field-of-view form, with near, far and fov in that order.
void JNICALL setPerspectiveFov(JNIEnv* env, jobject self, jfloat near, jfloat far, jfloat fov) {
  if (Camera* c = camera(env, self)) c->setPerspectiveProjection(near, far, fov);
}

void JNICALL setPerspective(JNIEnv* env, jobject self, jfloat near, jfloat far, jfloat left,
                            jfloat right, jfloat bottom, jfloat top) {
  if (Camera* c = camera(env, self)) {
    c->setPerspectiveProjection(near, far, left, right, bottom, top);
  }
}

void JNICALL setOrtho(JNIEnv* env, jobject self, jfloat near, jfloat far, jfloat left, jfloat right,
                      jfloat bottom, jfloat top) {
  if (Camera* c = camera(env, self)) c->setOrthoProjection(near, far, left, right, bottom, top);
}

jobject JNICALL getFrustum(JNIEnv* env, jobject self) {
  Camera* c = camera(env, self);
  // The Java object returned views the camera's own Frustum, not a copy taken at this moment.
  return c != nullptr ? natives::toJava(c->getFrustum()) : nullptr;
}

void JNICALL getViewMatrix(JNIEnv* env, jobject self, jobject out) {
  Camera* c = camera(env, self);
  // The Camera getter brings the derived matrices up to date before the copy into the caller's
  // Matrix4, so a Java read straight after a setter already sees the change.
  if (c != nullptr && out != nullptr) c->getViewMatrix().writeJavaObject(env, out);
}

void JNICALL getProjectionMatrix(JNIEnv* env, jobject self, jobject out) {
  Camera* c = camera(env, self);
  if (c != nullptr && out != nullptr) c->getProjectionMatrix().writeJavaObject(env, out);
}

void JNICALL getProjectionViewMatrix(JNIEnv* env, jobject self, jobject out) {
  Camera* c = camera(env, self);
  if (c != nullptr && out != nullptr) c->getProjectionViewMatrix().writeJavaObject(env, out);
}

void JNICALL getViewMatrixInverse(JNIEnv* env, jobject self, jobject out) {
  Camera* c = camera(env, self);
  // The inverse is computed only when its cache is stale, and each computation raises
  // getInversionCount, so repeated Java reads between changes cost a single inversion.
  if (c != nullptr && out != nullptr) c->getViewMatrixInverse().writeJavaObject(env, out);
}

void JNICALL getProjectionViewMatrixInverse(JNIEnv* env, jobject self, jobject out) {
  Camera* c = camera(env, self);
  if (c != nullptr && out != nullptr) {
    c->getProjectionViewMatrixInverse().writeJavaObject(env, out);
  }
}

jobject JNICALL getOffsetTransform(JNIEnv* env, jobject self) {
  Camera* c = camera(env, self);
  // Changes made through the returned Java transform move the view and are reported as
  // CAMERA_CHANGED.
  return c != nullptr ? natives::toJava(c->getOffsetTransform()) : nullptr;
}

void JNICALL setViewPort(JNIEnv* env, jobject self, jint left, jint bottom, jint width,
                         jint height) {
  if (Camera* c = camera(env, self)) c->setViewPort(left, bottom, width, height);
}

void JNICALL setViewPortSize(JNIEnv* env, jobject self, jint width, jint height) {
  if (Camera* c = camera(env, self)) c->setViewPort(width, height);
}

void JNICALL setSurfaceSize(JNIEnv* env, jobject self, jint width, jint height) {
  if (Camera* c = camera(env, self)) c->setSurfaceSize(width, height);
}

jfloat JNICALL getAspectRatio(JNIEnv* env, jobject self) {
  Camera* c = camera(env, self);
  // 0 without a camera, which a caller can tell apart from the 1 the camera reports for an empty
  // viewport.
  return c != nullptr ? c->getAspectRatio() : 0.0f;
}

// The plain int and float getters.
template <int (Camera::*get)() const>
jint JNICALL intGetter(JNIEnv* env, jobject self) {
  // Only converts to jint and gives 0 without a camera; derived values such as getViewPortRight
  // (left 10 plus width 640 gives 650) and the surface-size fallback come from Camera.
  Camera* c = camera(env, self);
  return c != nullptr ? (c->*get)() : 0;
}

template <float (Camera::*get)() const>
jfloat JNICALL floatGetter(JNIEnv* env, jobject self) {
  Camera* c = camera(env, self);
  // The projection getters report the stored parameters, not the aspect-scaled ones the matrix
  // uses: a left of -1 still reads -1 under an aspect of 1.5.
  return c != nullptr ? (c->*get)() : 0.0f;
}

void JNICALL calcRectangleAtDepth(JNIEnv* env, jobject self, jobject rectangle, jfloat depth) {
  Camera* c = camera(env, self);
  Rectangle* r = javamath::peer<Rectangle>(env, rectangle);
  // The native peer of the Java Rectangle receives the result directly; without a camera or a peer
  // nothing is written.
  if (c != nullptr && r != nullptr) c->calcRectangleAtDepth(*r, depth);
}

void JNICALL calcRectangleAtNearDepth(JNIEnv* env, jobject self, jobject rectangle, jfloat depth) {
  Camera* c = camera(env, self);
  Rectangle* r = javamath::peer<Rectangle>(env, rectangle);
  if (c != nullptr && r != nullptr) c->calcRectangleAtNearDepth(*r, depth);
}

jfloat JNICALL calcZAtNearDepth(JNIEnv* env, jobject self, jfloat depth) {
  Camera* c = camera(env, self);
  return c != nullptr ? c->calcZAtNearDepth(depth) : 0.0f;
}

void JNICALL calcPixelPositionAtNearDepth(JNIEnv* env, jobject self, jfloat depth, jint x, jint y,
                                          jobject out) {
  Camera* c = camera(env, self);
  // Checking out first skips the computation when there is nowhere to write; the result goes into
  // a local Vector3 and is written once.
  if (c == nullptr || out == nullptr) return;
  Vector3 position;
  c->calcPixelPositionAtNearDepth(depth, x, y, position);
  javamath::write(env, out, position);
}

jfloat JNICALL calcPixelWidthAtNearDepth(JNIEnv* env, jobject self, jfloat depth) {
  Camera* c = camera(env, self);
  return c != nullptr ? c->calcPixelWidthAtNearDepth(depth) : 0.0f;
}

jfloat JNICALL calcPixelHeightAtNearDepth(JNIEnv* env, jobject self, jfloat depth) {
  Camera* c = camera(env, self);
  return c != nullptr ? c->calcPixelHeightAtNearDepth(depth) : 0.0f;
}

jfloat JNICALL calcWidthAtNearDepth(JNIEnv* env, jobject self, jfloat depth, jint pixels) {
  Camera* c = camera(env, self);
  // The width of a span of pixels on the near-depth cross-section: 200 pixels at 0.01 each give
  // 2.0, and an empty viewport gives 0 whatever the count.
  return c != nullptr ? static_cast<float>(pixels) * c->calcPixelWidthAtNearDepth(depth) : 0.0f;
}

jfloat JNICALL calcHeightAtNearDepth(JNIEnv* env, jobject self, jfloat depth, jint pixels) {
  Camera* c = camera(env, self);
  return c != nullptr ? static_cast<float>(pixels) * c->calcPixelHeightAtNearDepth(depth) : 0.0f;
}

jboolean JNICALL calculateHitRayViewport(JNIEnv* env, jobject self, jfloat u, jfloat v,
                                         jobject ray) {
  Camera* c = camera(env, self);
  Ray* r = javamath::peer<Ray>(env, ray);
  // False both when the camera or ray is missing and when the camera returns false; the && chain
  // calls the camera only after both checks pass.
  return c != nullptr && r != nullptr && c->calculateHitRayViewport(u, v, *r);
}

jboolean JNICALL calculateHitRayScreenHeight(JNIEnv* env, jobject self, jfloat x, jfloat y,
                                             jint screenHeight, jobject ray) {
  Camera* c = camera(env, self);
  Ray* r = javamath::peer<Ray>(env, ray);
  // The caller gives the screen height; the overload below uses getSurfaceHeight, which is the
  // viewport height until setSurfaceSize sets a non-negative height.
  return c != nullptr && r != nullptr && c->calculateHitRayScreen(x, y, screenHeight, *r);
}

jboolean JNICALL calculateHitRayScreen(JNIEnv* env, jobject self, jfloat x, jfloat y, jobject ray) {
  Camera* c = camera(env, self);
  Ray* r = javamath::peer<Ray>(env, ray);
  return c != nullptr && r != nullptr && c->calculateHitRayScreen(x, y, *r);
}

// Java type descriptors, joined with neighbouring literals by string literal concatenation, so "("
// VECTOR3 ")V" forms one descriptor for a method that takes a Vector3 and returns void.
#define CAMERA "Lcom/brindlewaxen/tavrin/Camera;"
#define VECTOR3 "Lcom/brindlewaxen/tavrin/math/Vector3;"
#define MATRIX4 "Lcom/brindlewaxen/tavrin/math/Matrix4;"
#define RECTANGLE "Lcom/brindlewaxen/tavrin/math/Rectangle;"
#define RAY "Lcom/brindlewaxen/tavrin/math/Ray;"

// Several Java names appear twice, such as setPosition with (FFF)V and with a Vector3; JNI tells
// overloads apart by signature, so each signature must match its Java declaration exactly for JNI
// to bind it.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<Camera>),
    TAVRIN_METHOD("set", "(" CAMERA ")V", set),
    TAVRIN_METHOD("setAutoAdjustAspect", "(Z)V", setAutoAdjustAspect),
    TAVRIN_METHOD("getRight", "(" VECTOR3 ")V", getVector<&Camera::getRight>),
    TAVRIN_METHOD("setUp", "(FFF)V", setFloats<&Camera::setUp>),
    TAVRIN_METHOD("setUp", "(" VECTOR3 ")V", setVector<&Camera::setUp>),
    TAVRIN_METHOD("getUp", "(" VECTOR3 ")V", getVector<&Camera::getUp>),
    TAVRIN_METHOD("setPosition", "(FFF)V", setFloats<&Camera::setPosition>),
    TAVRIN_METHOD("setPosition", "(" VECTOR3 ")V", setVector<&Camera::setPosition>),
    TAVRIN_METHOD("getPosition", "(" VECTOR3 ")V", getVector<&Camera::getPosition>),
    TAVRIN_METHOD("setDirection", "(FFF)V", setFloats<&Camera::setDirection>),
    TAVRIN_METHOD("setDirection", "(" VECTOR3 ")V", setVector<&Camera::setDirection>),
    TAVRIN_METHOD("getDirection", "(" VECTOR3 ")V", getVector<&Camera::getDirection>),
    TAVRIN_METHOD("setLookAt", "(FFFFFFFFF)V", setLookAt),
    TAVRIN_METHOD("setLookAt", "(" VECTOR3 VECTOR3 VECTOR3 ")V", setLookAtVectors),
    TAVRIN_METHOD("setPerspectiveProjection", "(FFF)V", setPerspectiveFov),
    TAVRIN_METHOD("setPerspectiveProjection", "(FFFFFF)V", setPerspective),
    TAVRIN_METHOD("setOrthoProjection", "(FFFFFF)V", setOrtho),
    TAVRIN_METHOD("getFrustum", "()Lcom/brindlewaxen/tavrin/math/Frustum;", getFrustum),
    TAVRIN_METHOD("getViewMatrix", "(" MATRIX4 ")V", getViewMatrix),
    TAVRIN_METHOD("getProjectionMatrix", "(" MATRIX4 ")V", getProjectionMatrix),
    TAVRIN_METHOD("getProjectionViewMatrix", "(" MATRIX4 ")V", getProjectionViewMatrix),
    TAVRIN_METHOD("getViewMatrixInverse", "(" MATRIX4 ")V", getViewMatrixInverse),
    TAVRIN_METHOD("getProjectionViewMatrixInverse", "(" MATRIX4 ")V",
                  getProjectionViewMatrixInverse),
    TAVRIN_METHOD("getOffsetTransform", "()Lcom/brindlewaxen/tavrin/Transform;",
                  getOffsetTransform),
    TAVRIN_METHOD("setViewPort", "(IIII)V", setViewPort),
    TAVRIN_METHOD("setViewPort", "(II)V", setViewPortSize),
    TAVRIN_METHOD("setSurfaceSize", "(II)V", setSurfaceSize),
    TAVRIN_METHOD("getAspectRatio", "()F", getAspectRatio),
    TAVRIN_METHOD("getViewPortLeft", "()I", intGetter<&Camera::getViewPortLeft>),
    TAVRIN_METHOD("getViewPortBottom", "()I", intGetter<&Camera::getViewPortBottom>),
    TAVRIN_METHOD("getViewPortWidth", "()I", intGetter<&Camera::getViewPortWidth>),
    TAVRIN_METHOD("getViewPortHeight", "()I", intGetter<&Camera::getViewPortHeight>),
    TAVRIN_METHOD("getViewPortRight", "()I", intGetter<&Camera::getViewPortRight>),
    TAVRIN_METHOD("getSurfaceWidth", "()I", intGetter<&Camera::getSurfaceWidth>),
    TAVRIN_METHOD("getSurfaceHeight", "()I", intGetter<&Camera::getSurfaceHeight>),
    TAVRIN_METHOD("getProjectionNear", "()F", floatGetter<&Camera::getProjectionNear>),
    TAVRIN_METHOD("getProjectionFar", "()F", floatGetter<&Camera::getProjectionFar>),
    TAVRIN_METHOD("getProjectionLeft", "()F", floatGetter<&Camera::getProjectionLeft>),
    TAVRIN_METHOD("getProjectionRight", "()F", floatGetter<&Camera::getProjectionRight>),
    TAVRIN_METHOD("getProjectionBottom", "()F", floatGetter<&Camera::getProjectionBottom>),
    TAVRIN_METHOD("getProjectionTop", "()F", floatGetter<&Camera::getProjectionTop>),
    TAVRIN_METHOD("calcRectangleAtDepth", "(" RECTANGLE "F)V", calcRectangleAtDepth),
    TAVRIN_METHOD("calcRectangleAtNearDepth", "(" RECTANGLE "F)V", calcRectangleAtNearDepth),
    TAVRIN_METHOD("calcZAtNearDepth", "(F)F", calcZAtNearDepth),
    TAVRIN_METHOD("calcPixelPositionAtNearDepth", "(FII" VECTOR3 ")V",
                  calcPixelPositionAtNearDepth),
    TAVRIN_METHOD("calcPixelWidthAtNearDepth", "(F)F", calcPixelWidthAtNearDepth),
    TAVRIN_METHOD("calcPixelHeightAtNearDepth", "(F)F", calcPixelHeightAtNearDepth),
    TAVRIN_METHOD("calcWidthAtNearDepth", "(FI)F", calcWidthAtNearDepth),
    TAVRIN_METHOD("calcHeightAtNearDepth", "(FI)F", calcHeightAtNearDepth),
    TAVRIN_METHOD("calculateHitRayViewport", "(FF" RAY ")Z", calculateHitRayViewport),
    TAVRIN_METHOD("calculateHitRayScreen", "(FFI" RAY ")Z", calculateHitRayScreenHeight),
    TAVRIN_METHOD("calculateHitRayScreen", "(FF" RAY ")Z", calculateHitRayScreen),
};

// A namespace-scope constant initialized by a call, so registration runs during this file's static
// initialization; the value itself is not used.
const int sRegistered = natives::registerMethods("com/brindlewaxen/tavrin/Camera", kMethods);

}  // namespace
