#pragma once
// PrivacyPolicy is the privacy notice of a first start, on the link text of
// the notice panel. When the panel first shows it stores "PrivacyPolicy" = 1
// at once (a player who quits with the notice open does not see it again),
// pauses the game and writes its texts in the player's language. Agree (the
// continue button, a direct child of the panel) hides its parent and resumes
// the game. A click on the link opens the policy page for Chinese players or
// the other one; both addresses are build settings and only web addresses are
// ever opened. Continuing is the only choice; nothing else is stored.

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

namespace zg {

class Button;
class Text;

class PrivacyPolicy : public MonoBehaviour {
public:
    Ref<Text> Title;
    Ref<Text> Content;
    Ref<Text> PrivacyText;
    Ref<Text> ButtonText;
    Ref<Button> Agree;

    void Start() override;
    void OnPointerClick(PointerEventData& data) override;

    // The page the link opens in the current language.
    static const char* PageAddress();
};

} // namespace zg
