#pragma once
// SetupUI drives the settings panel "Setup": the sound switch "btnSound"
// (showing "btnSound/Open" while sound is on, "btnSound/Close" while it is
// off) and the language switch "btnLanguage" (showing "btnLanguage/txtEnglish"
// while the game speaks Chinese, "btnLanguage/txtChinese" while it speaks
// English: the button names the language it switches to). Both settings are
// stored ("volume" 0 on, 1 off; "language" 6 or 10) and take effect at once;
// a language change rewrites every enabled translated text. The panel wires
// itself once, on its first showing in a scene; pausing and resuming is the
// HUD's. The sound setting is also applied when a HUD is created, so that a
// muted game starts muted.

#include "engine/MonoBehaviour.h"

namespace zg {

class SetupUI : public MonoBehaviour {
public:
    void Start() override;

    void UpdateVolume();
    void UpdateLanguage();
    // The stored "volume" as the output level: 1 with sound on, 0 muted.
    static void ApplyStoredVolume();

private:
    void ShowOnly(const char* path, bool shown);
};

} // namespace zg
