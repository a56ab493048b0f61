#include "StepName.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<StepName, const char16_t*>, 28> names = {{
    {StepName::Change, u"変更"},
    {StepName::Typing, u"入力"},
    {StepName::Move, u"移動"},
    {StepName::Font, u"書体"},
    {StepName::FontSize, u"文字サイズ"},
    {StepName::Bold, u"太字"},
    {StepName::Italic, u"斜体"},
    {StepName::Underline, u"下線"},
    {StepName::Vertical, u"縦書き"},
    {StepName::HorizontalInVertical, u"縦中横"},
    {StepName::UprightAlphanumerics, u"英数字を立てる"},
    {StepName::TextColour, u"色"},
    {StepName::FontToAll, u"すべての書体"},
    {StepName::Centre, u"中央揃え"},
    {StepName::ResetPlaces, u"文字位置のリセット"},
    {StepName::CardColour, u"背景色"},
    {StepName::Background, u"背景画像"},
    {StepName::Paste, u"背景に貼り付け"},
    {StepName::OnePoint, u"ワンポイント画像"},
    {StepName::Rotate, u"回転"},
    {StepName::Scale, u"倍率"},
    {StepName::QrCode, u"QRコード"},
    {StepName::PaperSettings, u"用紙設定"},
    {StepName::CardSize, u"名刺サイズ"},
    {StepName::Frame, u"枠"},
    {StepName::Portrait, u"縦型"},
    {StepName::NewCard, u"新規"},
    {StepName::Open, u"開く"},
}};

// The table lists every name once, in the enum's order, so a name is its own index.
constexpr bool inEnumOrder() {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (std::size_t(names[i].first) != i)
            return false;
    return true;
}
static_assert(inEnumOrder() && std::size_t(StepName::Open) + 1 == names.size());

} // namespace

namespace stepnames {

QString text(StepName name) {
    return QString::fromUtf16(names.at(std::size_t(name)).second);
}

} // namespace stepnames
