/*
 * Fills the system table by opening the GLES and EGL libraries once and resolving every listed
 * entry point, with a stub wherever no address is found. It also owns the active-table pointer.
 * system() runs the load under a once flag. install() swaps the pointer. loadActive() publishes
 * the system table only if nothing was installed first. systemHas() looks up whether an entry
 * resolved by its position in the list.
 */
#include "platform/GLFunctions.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>

namespace gl {
namespace detail {
std::atomic<const GLFunctions*> sActive{nullptr};
}  // namespace detail

namespace {

// The GL libraries are opened by name at run time, so the core links no GL
// library and works with whichever one the process gets.
#ifdef TAVRIN_ANDROID
const char* const kGLESLibraries[] = {"libGLESv2.so"};
const char* const kEGLLibraries[] = {"libEGL.so"};
#else
const char* const kGLESLibraries[] = {"libGLESv2.so.2", "libGLESv2.so"};
const char* const kEGLLibraries[] = {"libEGL.so.1", "libEGL.so"};
#endif

template <class R>
R nothing() {
  return R();
}
template <>
void nothing<void>() {}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define TAVRIN_GL_STUB(ret, name, params, args) \
  ret GL_APIENTRY stub_##name params {          \
    return nothing<ret>();                      \
  }
TAVRIN_GL_FUNCTIONS(TAVRIN_GL_STUB)
#undef TAVRIN_GL_STUB
#pragma GCC diagnostic pop

const char* const kNames[] = {
#define TAVRIN_GL_NAME(ret, name, params, args) #name,
    TAVRIN_GL_FUNCTIONS(TAVRIN_GL_NAME)
#undef TAVRIN_GL_NAME
};
constexpr size_t kCount = sizeof(kNames) / sizeof(kNames[0]);

GLFunctions sSystem;
// Parallel to kNames: sHas[i] is true only if entry i resolved. That shared position is what lets
// systemHas match a name to its slot.
bool sHas[kCount];
std::once_flag sLoadOnce;

void* openFirst(const char* const* names, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // RTLD_NOW resolves the library's own symbols at open time, so an unresolvable dependency
    // makes dlopen fail here and the next name in the list is tried.
    if (void* handle = dlopen(names[i], RTLD_NOW | RTLD_LOCAL)) return handle;
  }
  return nullptr;
}

using GetProcAddress = void (*(*)(const char*))();

void load() {
  // The handles stay open for the life of the process.
  void* gles = openFirst(kGLESLibraries, sizeof(kGLESLibraries) / sizeof(kGLESLibraries[0]));
  void* egl = openFirst(kEGLLibraries, sizeof(kEGLLibraries) / sizeof(kEGLLibraries[0]));
  GetProcAddress getProc =
      egl != nullptr ? reinterpret_cast<GetProcAddress>(dlsym(egl, "eglGetProcAddress")) : nullptr;
  // Core functions are exported by the GLES library; extension functions may
  // only be had through eglGetProcAddress.
  auto find = [&](const char* name) -> void* {
    void* address = gles != nullptr ? dlsym(gles, name) : nullptr;
    if (address == nullptr && getProc != nullptr) {
      address = reinterpret_cast<void*>(getProc(name));
    }
    return address;
  };
  size_t index = 0;
// For each row, in list order: cast the found address to the member's own pointer type and mark it
// present, else store the stub. index advances in both cases, which keeps it aligned with kNames.
#define TAVRIN_GL_LOAD(ret, name, params, args)                       \
  if (void* address = find(#name)) {                                  \
    sSystem.name = reinterpret_cast<decltype(sSystem.name)>(address); \
    sHas[index] = true;                                               \
  } else {                                                            \
    sSystem.name = stub_##name;                                       \
  }                                                                   \
  ++index;
  TAVRIN_GL_FUNCTIONS(TAVRIN_GL_LOAD)
#undef TAVRIN_GL_LOAD
}

}  // namespace

const GLFunctions& system() {
  // Concurrent first callers block until the load has finished, so none of them sees a half-filled
  // table.
  std::call_once(sLoadOnce, load);
  return sSystem;
}

bool systemHas(const char* name) {
  if (name == nullptr) return false;
  system();
  for (size_t i = 0; i < kCount; ++i) {
    if (std::strcmp(kNames[i], name) == 0) return sHas[i];
  }
  return false;
}

const GLFunctions* install(const GLFunctions* table) {
  const GLFunctions* previous =
      detail::sActive.exchange(table != nullptr ? table : &system(), std::memory_order_acq_rel);
  // Null means nothing was active yet. The system table is what api() would have used then, so it
  // is returned in its place.
  return previous != nullptr ? previous : &system();
}

const GLFunctions& detail::loadActive() {
  const GLFunctions* expected = nullptr;
  const GLFunctions* loaded = &system();
  // A table installed meanwhile wins.
  if (!sActive.compare_exchange_strong(expected, loaded, std::memory_order_acq_rel)) {
    return *expected;
  }
  return *loaded;
}

}  // namespace gl
