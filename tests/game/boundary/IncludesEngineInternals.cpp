// Built only by the test GameCannotIncludeEngineInternals, which passes when
// this file fails to compile: game code sees the engine's public headers only.
#include "engine/internal/Reflection.h"
