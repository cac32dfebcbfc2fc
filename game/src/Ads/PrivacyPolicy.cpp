/*
 * Shows the privacy notice and holds the game still until it is accepted. Start sets the notice's
 * key in PlayerPrefs, stops time and fills the texts in Chinese or, for any other language, in
 * English; the Agree button hides its parent panel and lets time run again. A click on this
 * component's own object opens the policy page, chosen by the same language test.
 */
#include "game/Ads/PrivacyPolicy.h"

#include "game/Scripts/Common/Language.h"
#include "game/Scripts/Common/SceneLookup.h"
#include "game/Scripts/Common/StoreKeys.h"

#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Text.h"
#include "engine/Time.h"

namespace zg {
namespace {

struct NoticeTexts {
    const char* title;
    const char* content;
    const char* link;
    const char* button;
};

constexpr NoticeTexts kChinese{
    "隐私声明",
    "您的隐私是我们所关切的事。我们希望提供透明度并确保用户隐私。请了解我们如何处理有关您或者您的设备的数据。"
    "继续即表示您确认您承认并接受我们的",
    "隐私政策", "继续"};

constexpr NoticeTexts kOther{
    "Privacy",
    "Your privacy is a matter of concern to us. Please find out how we process data about you or your "
    "device. By continuing you confirm that you acknowledge and accept our",
    "Privacy Policy", "Continue"};

// An unset field is logged with the object's path and passed over, so one missing reference does
// not keep the others from being filled.
void Write(const Ref<Text>& field, const char* text, const char* name, const Transform& where) {
    if (Text* t = field.Get())
        t->text = text;
    else
        Debug::LogError("{0}: PrivacyPolicy.{1} is not set", SceneLookup::PathOf(where), name);
}

} // namespace

void PrivacyPolicy::Start() {
    PlayerPrefs::SetInt(StoreKeys::PrivacyPolicy, 1);
    Time::timeScale = 0.f;
    const NoticeTexts& texts = Language::IsChinese() ? kChinese : kOther;
    Write(Title, texts.title, "Title", transform());
    Write(Content, texts.content, "Content", transform());
    Write(PrivacyText, texts.link, "PrivacyText", transform());
    Write(ButtonText, texts.button, "ButtonText", transform());
    Button* agree = Agree.Get();
    if (!agree) {
        Debug::LogError("{0}: PrivacyPolicy.Agree is not set", SceneLookup::PathOf(transform()));
        return;
    }
    Transform* parent = agree->transform().parent();
    // The listener keeps a Ref to the panel, not to this component, and tests it at the click; if
    // the button has no parent, a click only restarts time.
    const Ref<GameObject> panel = parent ? &parent->gameObject() : nullptr;
    agree->onClick.AddListener([panel] {
        if (GameObject* p = panel.Get()) p->SetActive(false);
        Time::timeScale = 1.f;
    });
}

void PrivacyPolicy::OnPointerClick(PointerEventData&) {
    Application::OpenURL(PageAddress());
}

const char* PrivacyPolicy::PageAddress() {
    return Language::IsChinese() ? ZG_PRIVACY_URL_CN : ZG_PRIVACY_URL;
}

} // namespace zg
