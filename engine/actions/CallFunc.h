#pragma once

#include <functional>

#include "engine/actions/Action.h"

namespace engine {

class Node;

/// Calls a function once. The function may stop the actions of its node or remove the node.
class CallFunc : public ActionInstant {
public:
    /// A call of `function`, autoreleased. Member functions bind with a lambda; the action keeps
    /// what the lambda captures, so capture no reference that would keep the node alive.
    static CallFunc* create(std::function<void()> function);

protected:
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}
    void execute() override;

private:
    std::function<void()> function_;
};

/// Calls a function with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    /// A call of `function` with the target node, autoreleased.
    static CallFuncN* create(std::function<void(Node*)> function);

protected:
    explicit CallFuncN(std::function<void(Node*)> function) : function_(std::move(function)) {}
    void execute() override;

private:
    std::function<void(Node*)> function_;
};

} // namespace engine
