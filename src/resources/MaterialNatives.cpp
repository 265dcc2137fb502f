/*
 * JNI bridge between the Java Material class and the native Material. Each entry point fetches the
 * native receiver, converts its Java arguments (strings, native peers of Texture, ShaderProgram
 * and RenderBackend objects, Vector4 objects), then forwards the call to Material and converts any
 * result back. When the receiver cannot be had or a Java exception is already pending, every entry
 * point does nothing and returns its zero, false or null default. The four colour getters and
 * setters share template bodies keyed on Material member pointers. The kMethods table binds Java
 * names and signatures to these functions, and the table is registered during static
 * initialization.
 */
#include <string>

#include "math/JavaMath.h"
#include "resources/CustomUniformContainerNatives.h"
#include "resources/Material.h"
#include "runtime/JUtil.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(Material, "com/brindlewaxen/tavrin/material/Material");

namespace {

// The receiver, held for the call (removing a binding may drop other holders).
SmartPointer<Material> material(JNIEnv* env, jobject self) {
  // JNI allows few calls while an exception is pending, so a pending exception yields null here
  // and the caller returns its default without touching the object.
  if (env->ExceptionCheck()) return nullptr;
  return natives::self<Material>(env, self);
}

// Returns false for a null string or a pending exception, leaving out untouched; callers then skip
// the Material call, so a Java null name never reaches it.
bool text(JNIEnv* env, jstring string, std::string& out) {
  if (string == nullptr || env->ExceptionCheck()) return false;
  out = JUtil::fromJavaUTFString(string);
  return true;
}

void JNICALL set(JNIEnv* env, jobject self, jobject other) {
  SmartPointer<Material> m = material(env, self);
  // The argument's peer may be null, for example for a null Java object; then nothing is copied.
  SmartPointer<Material> o = javamath::peer<Material>(env, other);
  if (m && o) m->set(*o);
}

void JNICALL addTexture(JNIEnv* env, jobject self, jstring name, jobject texture) {
  SmartPointer<Material> m = material(env, self);
  std::string n;
  if (!m || !text(env, name, n)) return;
  // The name is converted first; a texture argument without a peer is dropped silently.
  if (SmartPointer<Texture> t = javamath::peer<Texture>(env, texture)) m->addTexture(n, t);
}

void JNICALL setShader(JNIEnv* env, jobject self, jobject shader) {
  SmartPointer<Material> m = material(env, self);
  // Unlike the texture calls, the shader peer is passed on even when it is null.
  if (m) m->setShader(javamath::peer<ShaderProgram>(env, shader));
}

void JNICALL removeTextureNamed(JNIEnv* env, jobject self, jstring name) {
  SmartPointer<Material> m = material(env, self);
  std::string n;
  if (m && text(env, name, n)) m->removeTexture(n);
}

void JNICALL removeTexture(JNIEnv* env, jobject self, jobject texture) {
  SmartPointer<Material> m = material(env, self);
  SmartPointer<Texture> t = javamath::peer<Texture>(env, texture);
  if (m && t) m->removeTexture(t);
}

jobject JNICALL getTextureAt(JNIEnv* env, jobject self, jint index) {
  SmartPointer<Material> m = material(env, self);
  // A negative index is rejected before the unsigned cast, which would turn -1 into 4294967295.
  if (!m || index < 0) return nullptr;
  return natives::toJava(m->getTexture(static_cast<unsigned int>(index)));
}

jobject JNICALL getTextureNamed(JNIEnv* env, jobject self, jstring name) {
  SmartPointer<Material> m = material(env, self);
  std::string n;
  return m && text(env, name, n) ? natives::toJava(m->getTexture(n)) : nullptr;
}

jint JNICALL getNumTextures(JNIEnv* env, jobject self) {
  SmartPointer<Material> m = material(env, self);
  return m ? m->getNumTextures() : 0;
}

jstring JNICALL getTextureAttributeName(JNIEnv* env, jobject self, jint index) {
  SmartPointer<Material> m = material(env, self);
  if (!m || index < 0) return nullptr;
  const std::string* name = m->getTextureAttributeName(static_cast<unsigned int>(index));
  // A null name pointer from Material becomes a Java null instead of being dereferenced.
  return name != nullptr ? JUtil::toJavaUTFString(*name) : nullptr;
}

jboolean JNICALL isTransparent(JNIEnv* env, jobject self) {
  SmartPointer<Material> m = material(env, self);
  return m && m->isTransparent() ? JNI_TRUE : JNI_FALSE;
}

void JNICALL setTransparent(JNIEnv* env, jobject self, jboolean on) {
  // Only JNI_TRUE counts as on; any other jboolean value, 2 included, counts as off.
  if (SmartPointer<Material> m = material(env, self)) m->setTransparent(on == JNI_TRUE);
}

// One body for every colour getter; each kMethods row instantiates it with a different Material
// getter.
template <Vector4 (Material::*get)() const>
void JNICALL getColor(JNIEnv* env, jobject self, jobject out) {
  SmartPointer<Material> m = material(env, self);
  // The colour is written into the caller's Vector4 object rather than a new one; a null out
  // object is skipped.
  if (m && out != nullptr) (m.get()->*get)().writeJavaObject(env, out);
}

template <void (Material::*put)(const Vector4&)>
void JNICALL setColor(JNIEnv* env, jobject self, jobject color) {
  SmartPointer<Material> m = material(env, self);
  Vector4 value;
  // The setter runs only when the Java Vector4 could be read into value.
  if (m && javamath::read(env, color, value)) (m.get()->*put)(value);
}

template <void (Material::*put)(float, float, float, float)>
void JNICALL setColorFloats(JNIEnv* env, jobject self, jfloat r, jfloat g, jfloat b, jfloat a) {
  if (SmartPointer<Material> m = material(env, self)) (m.get()->*put)(r, g, b, a);
}

jfloat JNICALL getSpecularExponent(JNIEnv* env, jobject self) {
  SmartPointer<Material> m = material(env, self);
  return m ? m->getSpecularExponent() : 0.0f;
}

void JNICALL setSpecularExponent(JNIEnv* env, jobject self, jfloat exponent) {
  if (SmartPointer<Material> m = material(env, self)) m->setSpecularExponent(exponent);
}

void JNICALL setName(JNIEnv* env, jobject self, jstring name) {
  SmartPointer<Material> m = material(env, self);
  std::string n;
  if (m && text(env, name, n)) m->setName(n);
}

jstring JNICALL getName(JNIEnv* env, jobject self) {
  SmartPointer<Material> m = material(env, self);
  return m ? JUtil::toJavaUTFString(m->getName()) : nullptr;
}

void JNICALL setPropertyKey(JNIEnv* env, jobject self, jint key) {
  if (SmartPointer<Material> m = material(env, self)) m->setProperty(key);
}

void JNICALL setProperty(JNIEnv* env, jobject self, jint key, jobject value) {
  SmartPointer<Material> m = material(env, self);
  if (!m) return;
  JavaObject held(value);
  // A null value may stand for a reference the VM could not make.
  if (value != nullptr && held.isNull()) return;
  // A Java null value reaches this line and is passed on as an empty JavaObject.
  m->setProperty(key, held);
}

jboolean JNICALL hasProperty(JNIEnv* env, jobject self, jint key) {
  SmartPointer<Material> m = material(env, self);
  return m && m->hasProperty(key) ? JNI_TRUE : JNI_FALSE;
}

jobject JNICALL getProperty(JNIEnv* env, jobject self, jint key) {
  SmartPointer<Material> m = material(env, self);
  return m ? m->getProperty(key).getLocal() : nullptr;
}

void JNICALL load(JNIEnv* env, jobject self, jobject backend) {
  SmartPointer<Material> m = material(env, self);
  SmartPointer<RenderBackend> b = javamath::peer<RenderBackend>(env, backend);
  // Loading needs both the receiver and a backend peer; otherwise the call does nothing.
  if (m && b) m->load(b);
}

jboolean JNICALL isLoaded(JNIEnv* env, jobject self) {
  SmartPointer<Material> m = material(env, self);
  return m && m->isLoaded() ? JNI_TRUE : JNI_FALSE;
}

using Uniforms = uniformnatives::Container<Material, &Material::getCustomUniforms>;

// These macros build JNI descriptors by literal concatenation: "(" MATERIAL ")V" becomes
// "(Lcom/brindlewaxen/tavrin/material/Material;)V".
#define MATERIAL "Lcom/brindlewaxen/tavrin/material/Material;"
#define TEXTURE "Lcom/brindlewaxen/tavrin/texture/Texture;"
// A whole method descriptor taking one Vector4 and returning void; getters use it too because they
// fill an out object.
#define VECTOR4 "(Lcom/brindlewaxen/tavrin/math/Vector4;)V"

// Rows that share a Java name but differ in descriptor bind overloads, such as the two getTexture
// forms and the Vector4 and four-float colour setters.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<Material>),
    TAVRIN_METHOD("set", "(" MATERIAL ")V", set),
    TAVRIN_CUSTOM_UNIFORM_METHODS(Uniforms),
    TAVRIN_METHOD("_addTexture", "(Ljava/lang/String;" TEXTURE ")V", addTexture),
    TAVRIN_METHOD("_setShader", "(Lcom/brindlewaxen/tavrin/shaders/ShaderProgram;)V", setShader),
    TAVRIN_METHOD("_removeTexture", "(Ljava/lang/String;)V", removeTextureNamed),
    TAVRIN_METHOD("_removeTexture", "(" TEXTURE ")V", removeTexture),
    TAVRIN_METHOD("getTexture", "(I)" TEXTURE, getTextureAt),
    TAVRIN_METHOD("getTexture", "(Ljava/lang/String;)" TEXTURE, getTextureNamed),
    TAVRIN_METHOD("getNumTextures", "()I", getNumTextures),
    TAVRIN_METHOD("getTextureAttributeName", "(I)Ljava/lang/String;", getTextureAttributeName),
    TAVRIN_METHOD("isTransparent", "()Z", isTransparent),
    TAVRIN_METHOD("setTransparent", "(Z)V", setTransparent),
    TAVRIN_METHOD("_getAmbient", VECTOR4, getColor<&Material::getAmbient>),
    TAVRIN_METHOD("_getDiffuse", VECTOR4, getColor<&Material::getDiffuse>),
    TAVRIN_METHOD("_getSpecular", VECTOR4, getColor<&Material::getSpecular>),
    TAVRIN_METHOD("_getEmissive", VECTOR4, getColor<&Material::getEmissive>),
    TAVRIN_METHOD("setAmbient", VECTOR4, setColor<&Material::setAmbient>),
    TAVRIN_METHOD("setDiffuse", VECTOR4, setColor<&Material::setDiffuse>),
    TAVRIN_METHOD("setSpecular", VECTOR4, setColor<&Material::setSpecular>),
    TAVRIN_METHOD("setEmissive", VECTOR4, setColor<&Material::setEmissive>),
    TAVRIN_METHOD("setAmbient", "(FFFF)V", setColorFloats<&Material::setAmbient>),
    TAVRIN_METHOD("setDiffuse", "(FFFF)V", setColorFloats<&Material::setDiffuse>),
    TAVRIN_METHOD("setSpecular", "(FFFF)V", setColorFloats<&Material::setSpecular>),
    TAVRIN_METHOD("setEmissive", "(FFFF)V", setColorFloats<&Material::setEmissive>),
    TAVRIN_METHOD("getSpecularExponent", "()F", getSpecularExponent),
    TAVRIN_METHOD("setSpecularExponent", "(F)V", setSpecularExponent),
    TAVRIN_METHOD("setName", "(Ljava/lang/String;)V", setName),
    TAVRIN_METHOD("getName", "()Ljava/lang/String;", getName),
    TAVRIN_METHOD("setProperty", "(I)V", setPropertyKey),
    TAVRIN_METHOD("setProperty", "(ILjava/lang/Object;)V", setProperty),
    TAVRIN_METHOD("hasProperty", "(I)Z", hasProperty),
    TAVRIN_METHOD("getProperty", "(I)Ljava/lang/Object;", getProperty),
    TAVRIN_METHOD("load", "(Lcom/brindlewaxen/tavrin/render/RenderBackend;)V", load),
    TAVRIN_METHOD("isLoaded", "()Z", isLoaded),
};

// The registration call runs during this file's static initialization; its result is kept in
// sRegistered.
const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/material/Material", kMethods);

}  // namespace
