/*
 * Wraps functions as instant actions, which limits them to one call per run; an empty function is
 * skipped, since calling it would throw.
 */
#include "engine/actions/CallFunc.h"

#include "engine/scene/Node.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc(std::move(function));
    action->autorelease();
    return action;
}

void CallFunc::execute() {
    if (function_) {
        function_();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* action = new CallFuncN(std::move(function));
    action->autorelease();
    return action;
}

void CallFuncN::execute() {
    if (function_) {
        // The target is read before the call, so the function may stop this action.
        function_(getTarget());
    }
}

} // namespace engine
