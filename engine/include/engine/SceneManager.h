#pragma once
// SceneManager changes scenes by name: assets/scenes/<name>.json. A load asked
// for during a frame happens at step 2 of the next one, after the current frame
// has ended; objects kept with DontDestroyOnLoad stay.

#include <string>

namespace zg {

class Scene;

class SceneManager {
public:
    static void LoadScene(const std::string& name);
    static Scene& GetActiveScene();
};

} // namespace zg
