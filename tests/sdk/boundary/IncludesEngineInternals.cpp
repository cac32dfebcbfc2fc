// Built only by the test SdkCannotIncludeEngineInternals, which passes when
// this file fails to compile: the simulated services see the engine's public
// headers only.
#include "engine/internal/EngineCore.h"
