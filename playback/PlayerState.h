#pragma once

namespace vantor {

// State of one media graph as the main window sees it.
enum class PlayerState : int { Running = 0, Paused = 1, Stopped = 2, Empty = 3 };

}  // namespace vantor
