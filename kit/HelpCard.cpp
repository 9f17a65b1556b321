/*
 * Builds the help card from its sprite frame and, on hosts that tilt by keys, adds a line of text
 * as its child, so the text moves and scales with the card.
 */
#include "kit/HelpCard.h"

#include "kit/FontNames.h"
#include "engine/director/Application.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace game {

namespace {

// The card's art is 560 by 640; the line sits centred 34 above its bottom edge, 22 high.
constexpr float kArtWidth = 560;
// A fraction of the card's height, so the line keeps its place at whatever size the frame has.
constexpr float kLineY = 34.0f / 640;
constexpr float kLineSize = 22;
const engine::Color3B kSteel(141, 155, 199);

} // namespace

engine::Sprite* createHelpCard() {
    engine::Sprite* card = engine::Sprite::createWithSpriteFrameName("help_help.png");
    if (!card || !engine::Application::isTiltByKeys()) {
        return card;
    }
    const engine::Size size = card->getContentSize();
    // Converts art units to the card's size: a card 280 wide gives 0.5 and text of size 11.
    const float unit = size.width / kArtWidth;
    engine::Label* keys = engine::Label::create("Computer: arrow keys tilt, click to tap", kFontNames[0], kLineSize * unit);
    keys->setColor(kSteel);
    keys->setPosition(size.width / 2, size.height * kLineY);
    card->addChild(keys);
    return card;
}

} // namespace game
