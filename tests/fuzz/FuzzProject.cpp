// Any text as the project settings, read into settings of its own (the
// current ones stay), then asked what a scene and the physics ask.

#include "engine/Project.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zg::Project project;
    std::string error;
    if (!project.LoadText(std::string(reinterpret_cast<const char*>(data), size), "project.json", error))
        return 0;
    for (int a = -1; a <= project.LayerCount(); ++a)
        for (int b = -1; b <= project.LayerCount(); ++b)
            project.LayersCollide(a, b);
    project.LayerName(project.LayerIndex("Default"));
    return 0;
}
