// The capture tool's exit statuses (see captureUsage).
#pragma once

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;  // rendering, encoding or writing failed
constexpr int kExitUsage = 2;   // bad arguments: nothing rendered or written
