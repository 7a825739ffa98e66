// The stop signals' handler and its note.
#include "platform/stop_signal.h"

#include <csignal>
#include <initializer_list>

namespace vl {

namespace {

volatile std::sig_atomic_t g_stop_signal = 0;

void note_stop_signal(int signal) { g_stop_signal = signal; }

}  // namespace

void catch_stop_signals() {
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction old{};
        if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action{};
        action.sa_handler = note_stop_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;  // a write in progress finishes instead of failing
        sigaction(signal, &action, nullptr);
    }
}

int take_stop_signal() {
    const int signal = g_stop_signal;
    if (signal) g_stop_signal = 0;
    return signal;
}

}  // namespace vl
