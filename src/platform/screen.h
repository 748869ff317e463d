#pragma once

namespace Kyv {

class Screen {
 public:
  virtual ~Screen() = default;

  /// In pixels.
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  virtual void NeverSleep() = 0;
  virtual void OrientLandscapeLeft() = 0;
};

}  // namespace Kyv
