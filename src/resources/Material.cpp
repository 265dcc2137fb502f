#include "resources/Material.h"

#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(Material, "com/brindlewaxen/tavrin/material/Material");
