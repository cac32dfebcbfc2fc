#pragma once
// Shader is a shader program by name: assets/shaders/<name>.frag (and .vert when
// present). Whether it runs is the drawing backend's answer; headless runs none.

#include "engine/Assets.h"

namespace zg {

class Shader final : public Asset {
public:
    bool isSupported() const;
};

} // namespace zg
