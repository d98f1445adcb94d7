// A backend that hands every call to another one. Wrappers derive from it and
// override only what they change.
#pragma once

#include <memory>
#include <utility>

#include "console/backend.h"

namespace console {

class ForwardingBackend : public Backend {
 public:
  explicit ForwardingBackend(std::unique_ptr<Backend> inner) : inner_(std::move(inner)) {}

  bool IsColor() const override { return inner_->IsColor(); }
  bool HasMouse() const override { return inner_->HasMouse(); }
  std::int64_t NowMicros() override { return inner_->NowMicros(); }
  std::int64_t WallMicros() override { return inner_->WallMicros(); }
  void Present(const Frame& f) override { inner_->Present(f); }
  std::optional<InputEvent> PollEvent() override { return inner_->PollEvent(); }
  void WaitUntil(std::int64_t deadline, bool wakeOnInput) override { inner_->WaitUntil(deadline, wakeOnInput); }
  void Tone(int hz) override { inner_->Tone(hz); }
  void SetTicking(bool on) override { inner_->SetTicking(on); }
  bool TonesHeard() const override { return inner_->TonesHeard(); }
  void RingBell() override { inner_->RingBell(); }
  bool LineMode() const override { return inner_->LineMode(); }
  std::optional<std::string> ReadLine() override { return inner_->ReadLine(); }
  void TeletypeOut(std::string_view text) override { inner_->TeletypeOut(text); }
  void ScreenCleared() override { inner_->ScreenCleared(); }
  bool IsTerminal() const override { return inner_->IsTerminal(); }
  TerminalSize Size() const override { return inner_->Size(); }
  std::string TermName() const override { return inner_->TermName(); }
  void WriteRaw(std::string_view bytes) override { inner_->WriteRaw(bytes); }
  std::string Query(std::string_view request, const std::function<bool(std::string_view)>& take,
                    std::int64_t timeout) override {
    return inner_->Query(request, take, timeout);
  }
  void SendFence() override { inner_->SendFence(); }
  int FencesOutstanding() override { return inner_->FencesOutstanding(); }
  std::size_t OutputQueued() const override { return inner_->OutputQueued(); }
  bool KeyUnderway() override { return inner_->KeyUnderway(); }
  bool KeepsPicturesInMemory() const override { return inner_->KeepsPicturesInMemory(); }
  std::uint64_t ScreenResets() const override { return inner_->ScreenResets(); }
  void SuspendText(bool suspended) override { inner_->SuspendText(suspended); }
  void Shutdown(bool keepScreen) override { inner_->Shutdown(keepScreen); }

 protected:
  Backend& Inner() const { return *inner_; }
  void ReleaseInner() { inner_.reset(); }

 private:
  std::unique_ptr<Backend> inner_;
};

}  // namespace console
