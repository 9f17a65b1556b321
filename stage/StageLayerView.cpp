// Where the view stands on a room: at its start, and following the agent once it walks.

#include <algorithm>

#include "engine/director/Director.h"
#include "kit/CommonFunction.h"
#include "stage/PlayerSprite.h"
#include "stage/StageHost.h"
#include "stage/StageLayer.h"

namespace game {

// A room no taller than the window is meant to be seen whole from its start: its door below the
// labels at the window's top and its agent above the banner strip. Where the stretch of the window
// between the two is too short for both, the view shows the door first and comes down to the agent
// once the room starts. Taller rooms bring their door into view as the agent climbs.
float StageLayer::placeStartView() {
    restOffset = 0;
    panOffset = 0;
    StageHost* tower = host();
    engine::Node* door = getChildByTag(kLeftDoorTag);
    PlayerSprite* agent = getPlayerSprite();
    const float windowHeight = engine::Director::instance().getWinSize().height;
    if (!tower || !door || !agent || getContentSize().height > windowHeight) {
        return 0;
    }
    const float adHeight = CommonFunction::getAdHeight();
    const float barBottom = windowHeight - tower->getTopInset();
    const float doorTop = door->boundingBox().getMaxY();
    if (adHeight + doorTop <= barBottom) {
        return 0;
    }
    const float doorView = barBottom - doorTop - adHeight;
    const float agentView = -(startPosition.y - agent->boundingBox().size.height / 2);
    restOffset = doorView;
    panOffset = std::max(doorView, agentView);
    return restOffset;
}

void StageLayer::followAgent(float nextY, float dt) {
    StageHost* tower = host();
    if (!tower) {
        return;
    }
    const engine::Size window = engine::Director::instance().getWinSize();
    const float adHeight = CommonFunction::getAdHeight();
    const float centre = (window.height - adHeight) / 2;
    // A view resting below the banner's top first shows the door; once the room runs and has come to
    // rest from the scroll that brought it in, the view comes back to the agent as fast as the agent
    // walks at its fastest.
    if (restOffset != panOffset && numberOfRunningActions() == 0) {
        const float pan = 2 * walkSpeed() * dt;
        restOffset = restOffset < panOffset ? std::min(panOffset, restOffset + pan) : std::max(panOffset, restOffset - pan);
        if (nextY <= centre - restOffset) {
            tower->scrollStage(adHeight + restOffset);
        }
    }
    // The view follows the agent from where it rests; at the top it scrolls on until the room's top
    // stands clear of what covers the window's top.
    const float top = tower->getTopInset();
    if (centre - restOffset < nextY && nextY < getContentSize().height - window.height + centre + adHeight + top) {
        tower->scrollStage(adHeight - nextY + centre);
    }
}

} // namespace game
