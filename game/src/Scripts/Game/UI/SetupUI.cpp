/*
 * Runs the sound and language switches of the settings panel. A click changes the setting first,
 * and UpdateVolume or UpdateLanguage then redraws the button from it, so the display follows the
 * setting and keeps no copy of its own. ApplyStoredVolume sets only the listener, for use before
 * the panel has started.
 */
#include "game/Scripts/Game/UI/SetupUI.h"

#include "game/Effects/soundResources.h"
#include "game/Scripts/Common/Language.h"
#include "game/Scripts/Common/SceneLookup.h"
#include "game/Scripts/Common/StoreKeys.h"

#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Ref.h"

namespace zg {

void SetupUI::Start() {
    const Transform& self = transform();
    const Ref<SetupUI> panel(this);
    if (Button* sound = SceneLookup::Require<Button>(self, "btnSound", "Button")) {
        sound->onClick.AddListener([panel] {
            // Stored 0 means sound on and 1 means off; a missing key reads as 0. Taking the value
            // from 1 flips it.
            PlayerPrefs::SetInt(StoreKeys::Volume, 1 - PlayerPrefs::GetInt(StoreKeys::Volume, 0));
            if (SetupUI* p = panel.Get()) p->UpdateVolume();
            // After the switch: turning sound on is heard, turning it off is not.
            soundResources::Cue("click");
        });
    }
    UpdateVolume();
    UpdateLanguage();
    if (Button* language = SceneLookup::Require<Button>(self, "btnLanguage", "Button")) {
        language->onClick.AddListener([panel] {
            soundResources::Cue("click");
            Language::StaticChangeLanguage(Language::IsChinese() ? 10 : 6);
            if (SetupUI* p = panel.Get()) p->UpdateLanguage();
        });
    }
}

void SetupUI::UpdateVolume() {
    const int32_t volume = PlayerPrefs::GetInt(StoreKeys::Volume, 0);
    ShowOnly("btnSound/Open", volume == 0);
    ShowOnly("btnSound/Close", volume == 1);
    AudioListener::volume = volume == 0 ? 1.f : 0.f;
}

void SetupUI::UpdateLanguage() {
    const bool chinese = Language::IsChinese();
    // Exactly one label shows: txtEnglish while Chinese is in use, txtChinese otherwise.
    ShowOnly("btnLanguage/txtEnglish", chinese);
    ShowOnly("btnLanguage/txtChinese", !chinese);
}

void SetupUI::ApplyStoredVolume() {
    AudioListener::volume = PlayerPrefs::GetInt(StoreKeys::Volume, 0) == 0 ? 1.f : 0.f;
}

// Touches just the object at path, so callers must hide the counterpart themselves.
void SetupUI::ShowOnly(const char* path, bool shown) {
    if (GameObject* obj = SceneLookup::RequireObject(transform(), path)) obj->SetActive(shown);
}

} // namespace zg
