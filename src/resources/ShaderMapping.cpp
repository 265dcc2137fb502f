#include "resources/ShaderMapping.h"

#include <cstring>
#include <functional>
#include <unordered_map>

#include "runtime/JUtil.h"
#include "runtime/Mutex.h"
#include "runtime/bootstrap.h"
#include "runtime/tracked_allocator.h"

namespace {

// The registry: names to codes, and the names in the order their values
// were handed out (value v at index v - 1) for the reverse lookup. Hashed:
// a lookup hashes the name once and compares one string, where a tree
// compares about log2(n) names that share their prefixes.
struct Registry {
  Mutex mMutex;
  std::unordered_map<std::string, int, std::hash<std::string>, std::equal_to<std::string>,
                     tracked_allocator<std::pair<const std::string, int>>>
      mCustomMappings;
  tracked_vector<const std::string*> mNames;
  int mCustomCount = 0;
};

// Made on first use and never destroyed: a reaper or GL thread may still ask
// while static destructors run at exit.
Registry& registry() {
  static Registry* const sRegistry = new Registry();
  return *sRegistry;
}

// The Java name table, looked up when the library loads.
jclass sMappingClass = nullptr;
jmethodID sGetMapping = nullptr;
jmethodID sGetMappingName = nullptr;

void onLoad(JNIEnv* env) {
  if (env->ExceptionCheck()) return;
  jclass local = env->FindClass("com/brindlewaxen/tavrin/shaders/ShaderMapping");
  if (local == nullptr) return;  // the VM's error names the class and fails the load
  sMappingClass = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  sGetMapping = env->GetStaticMethodID(sMappingClass, "getMapping", "(Ljava/lang/String;)I");
  if (sGetMapping == nullptr) return;
  sGetMappingName =
      env->GetStaticMethodID(sMappingClass, "getMappingName", "(I)Ljava/lang/String;");
}

void onDestroy(JNIEnv* env) {
  if (sMappingClass != nullptr) env->DeleteGlobalRef(sMappingClass);
  sMappingClass = nullptr;
  sGetMapping = nullptr;
  sGetMappingName = nullptr;
}

const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

}  // namespace

int ShaderMapping::getMapping(const std::string& name) {
  JNIEnv* env = bootstrap::getEnv();
  if (env == nullptr || sGetMapping == nullptr || env->ExceptionCheck()) return 0;
  jstring text = JUtil::toJavaUTFString(name);
  if (text == nullptr) {
    env->ExceptionClear();  // out of memory for the string: the name stays custom
    return 0;
  }
  jint code = env->CallStaticIntMethod(sMappingClass, sGetMapping, text);
  env->DeleteLocalRef(text);
  return env->ExceptionCheck() ? 0 : code;
}

std::string ShaderMapping::getMappingName(int code) {
  JNIEnv* env = bootstrap::getEnv();
  if (env == nullptr || sGetMappingName == nullptr || env->ExceptionCheck()) return std::string();
  jobject text = env->CallStaticObjectMethod(sMappingClass, sGetMappingName, code);
  if (env->ExceptionCheck() || text == nullptr) return std::string();
  std::string name = JUtil::fromJavaUTFString(static_cast<jstring>(text));
  env->DeleteLocalRef(text);
  return name;
}

int ShaderMapping::addCustomMapping(const std::string& name) {
  Registry& r = registry();
  MutexLock lock(r.mMutex);
  auto found = r.mCustomMappings.find(name);
  if (found != r.mCustomMappings.end()) return found->second;
  // 16 bits of value: past 65535 names a code would run into the info byte.
  if (r.mCustomCount >= 0xFFFF) return 0;
  int code = setType(setInfo(r.mCustomCount + 1, 0), TYPE_CUSTOM);
  auto inserted = r.mCustomMappings.emplace(name, code).first;
  r.mNames.push_back(&inserted->first);
  ++r.mCustomCount;
  return code;
}

int ShaderMapping::getCustomMapping(const std::string& name) {
  Registry& r = registry();
  MutexLock lock(r.mMutex);
  auto found = r.mCustomMappings.find(name);
  return found == r.mCustomMappings.end() ? 0 : found->second;
}

bool ShaderMapping::_getCustomMappingName(std::string& name, int code) {
  if (getMappingType(code) != TYPE_CUSTOM || getMappingInfo(code) != 0) return false;
  int value = getMappingValue(code);
  Registry& r = registry();
  MutexLock lock(r.mMutex);
  if (value < 1 || value > r.mCustomCount) return false;
  name = *r.mNames[value - 1];
  return true;
}

std::string parseCustomShaderName(const char* name) {
  if (name == nullptr) return std::string();
  if (std::strchr(name, '.') != nullptr) return name;
  const char* bracket = std::strchr(name, '[');
  return bracket ? std::string(name, bracket) : std::string(name);
}
