// Messages between programs of the same user in place of window messages: a program's window is
// an owner-only local server under the window's name, found by connecting to it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// The hand-over message a sibling sends to a window after filling the hand-over block.
inline constexpr uint32_t kWmUserHandOver = 0x0400 + 1;
// How long a sender waits for a window to take and answer a message.
inline constexpr int kMessageTimeoutMs = 3000;

// A window that receives messages while the user interface's event loop runs. Each message (a
// 32-bit code) is passed to onMessage, then answered, so that its sender goes on.
class CMessageWindow {
 public:
  CMessageWindow();
  ~CMessageWindow();
  CMessageWindow(const CMessageWindow&) = delete;
  CMessageWindow& operator=(const CMessageWindow&) = delete;

  // Listens under the user's name `name`, readable and writable by the user only. A stale name
  // left by a program that ended is taken over; false when a running program holds the name.
  bool Listen(const std::string& name);
  void Close();
  bool IsListening() const;

  std::function<void(uint32_t)> onMessage;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
};

// True when a program of the user holds the window `name`.
bool FindMessageWindow(const std::string& name, int timeoutMs = kMessageTimeoutMs);
// Sends code to the window `name` and waits for its answer, at most timeoutMs for each step
// (connecting, writing, the answer), so that a window that hangs cannot hang the sender. True
// when the window answered.
bool SendWindowMessage(const std::string& name, uint32_t code, int timeoutMs = kMessageTimeoutMs);

}  // namespace platform
