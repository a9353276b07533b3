// How long a window keeps its user waiting, measured from outside as a window manager does it:
// _NET_WM_PING sent to the window every few milliseconds, and for each ping the time until the
// window's answer (Qt answers from the thread that handles the keys). Runs until SIGTERM or
// SIGINT, or for the seconds given, then prints one line:
//   longest_unanswered_ms=X pings=N answered=A over_100ms=S
// where X is the longest time a ping waited for its answer (a ping still unanswered at the end
// counts until then) and S the pings that waited longer than 100 ms.
//   window_ping WINDOW-ID [INTERVAL-MS (default 25)] [SECONDS (default: until a signal)]
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <poll.h>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t stopping = 0;

void Stop(int) {
    stopping = 1;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: window_ping WINDOW-ID [INTERVAL-MS] [SECONDS]\n", stderr);
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const int interval = argc > 2 ? std::atoi(argv[2]) : 25;
    const double seconds = argc > 3 ? std::atof(argv[3]) : 0;
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);

    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fputs("window_ping: no X display\n", stderr);
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    // The window answers by sending the ping back to the root window.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = Atom(connection, "_NET_WM_PING");

    std::map<std::uint32_t, Clock::time_point> waiting;
    double longest = 0;
    long sent = 0, answered = 0, slow = 0;
    const auto start = Clock::now();
    auto next = start;
    std::uint32_t serial = 1;
    const auto answer = [&](std::uint32_t number, Clock::time_point at) {
        const auto found = waiting.find(number);
        if (found == waiting.end())
            return;
        const double ms = Ms(at - found->second);
        longest = std::max(longest, ms);
        slow += ms > 100 ? 1 : 0;
        ++answered;
        waiting.erase(found);
    };
    while (!stopping &&
           (seconds <= 0 || Clock::now() - start < std::chrono::duration<double>(seconds))) {
        const auto now = Clock::now();
        if (now >= next) {
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = protocols;
            event.data.data32[0] = ping;
            event.data.data32[1] = serial;
            event.data.data32[2] = window;
            xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&event));
            xcb_flush(connection);
            waiting[serial++] = now;
            ++sent;
            next = now + std::chrono::milliseconds(interval);
        }
        pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&descriptor, 1, 2);
        while (xcb_generic_event_t* raw = xcb_poll_for_event(connection)) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(raw, &std::free);
            if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
                continue;
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(raw);
            if (message->data.data32[0] == ping && message->window == root)
                answer(message->data.data32[1], Clock::now());
        }
        if (xcb_connection_has_error(connection))
            break;
    }
    const auto end = Clock::now();
    for (const auto& [number, at] : waiting) {
        longest = std::max(longest, Ms(end - at));
        slow += Ms(end - at) > 100 ? 1 : 0;
    }
    std::printf("longest_unanswered_ms=%.0f pings=%ld answered=%ld over_100ms=%ld\n", longest, sent,
                answered, slow);
    xcb_disconnect(connection);
    return 0;
}
