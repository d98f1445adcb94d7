// The farewell screen of the quit entry.
#pragma once

namespace shell {

// Shows the thank-you box with the exit tune until Enter; sets exitRequested.
void ShowExitScreen();

}  // namespace shell
