/*
 * Gives each object a fresh id and a life token, marked dead on destruction.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int> gNextId{1};
}

Object::Object(std::string name) : name_(std::move(name)), id_(gNextId++), life_(std::make_shared<LifeToken>()) {}

Object::~Object() { life_->alive = false; }

} // namespace engine
