#pragma once
// Preconditions checked in every build, NDEBUG or not: a violation is a
// std::logic_error naming the function and the condition, never undefined
// behaviour further on. For programming errors only; input errors have their own messages.
#include <stdexcept>
#include <string>

[[noreturn]] inline void contractViolation(const char* condition, const char* function) {
  throw std::logic_error(std::string("Contract violated in ") + function + ": " + condition);
}

#define QV_CONTRACT(condition) ((condition) ? static_cast<void>(0) : contractViolation(#condition, __func__))
