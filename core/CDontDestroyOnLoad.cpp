#include "core/CDontDestroyOnLoad.h"

// Defined here, so the type's registration is linked into every program that
// loads scenes (a scene may name it though no code does).
void CDontDestroyOnLoad::onCreate() { world().keepAcrossLoads(object()); }
