#pragma once
// The desktop services that the engine asks for on behalf of a host's native window: keyboard
// focus, the mouse cursor, window styles and layered-window opacity, window size and the display
// size, DPI, window rectangles, message boxes, application commands and file dialogs. Windows gives them all;
// where a system has none, its implementation records the request and answers as the service answers when it
// fails. (Starting programs is os/process.h.)

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace os {

class Desktop {
public:
    virtual ~Desktop() = default;

    // The native window that has the keyboard focus; null when none of this process has it.
    virtual void* focused_window() = 0;
    // Shows or hides the cursor and answers the display counter after the change (shown while it
    // is 0 or more).
    virtual int show_cursor(bool show) = 0;
    // Screen coordinates of the cursor; false, outputs untouched, when unknown.
    virtual bool get_cursor_position(int* x, int* y) = 0;
    virtual bool set_cursor_position(int x, int y) = 0;
    // Converts a point between screen and client coordinates of a window, in place.
    virtual bool screen_to_client(void* window, int* x, int* y) = 0;
    virtual bool client_to_screen(void* window, int* x, int* y) = 0;
    // The window's extended style; 0 on failure.
    virtual std::uint32_t get_window_ex_style(void* window) = 0;
    // Sets the extended style and answers the previous one; 0 on failure.
    virtual std::uint32_t set_window_ex_style(void* window, std::uint32_t style) = 0;
    // Opacity (0 to 255) and colour key of a layered window, as the flags select.
    virtual bool set_layered_window_attributes(void* window, std::uint32_t color_key, std::uint8_t alpha,
                                               std::uint32_t flags) = 0;
    // Resizes the window's frame, keeping its position and stacking.
    virtual bool set_window_size(void* window, int width, int height) = 0;
    // Width and height of the primary display's current mode; false, outputs untouched, when unknown.
    virtual bool get_display_size(std::uint32_t* width, std::uint32_t* height) = 0;

    // Dots per inch of the system, of a window, and of a window's monitor (null: the primary
    // monitor) along x and y; false, outputs untouched, when unknown.
    virtual bool get_system_dpi(int* dpi) = 0;
    virtual bool get_window_dpi(void* window, int* dpi) = 0;
    virtual bool get_monitor_dpi(void* window, int* x, int* y) = 0;
    // Grows a client rectangle (left, top, right, bottom) in place to the outer rectangle of a
    // window of that style, menu flag, extended style and DPI; false, rectangle untouched, when
    // unknown.
    virtual bool adjust_window_rect(int rect[4], std::uint32_t style, bool menu, std::uint32_t ex_style,
                                    int dpi) = 0;
    // The client width and height of a window; false, outputs untouched, when unknown.
    virtual bool get_client_size(void* window, int* width, int* height) = 0;
    // Shows a modal box (owner may be null) and answers the id of the button pressed (1 for OK),
    // 0 when no box could be shown. Style: 0 plain, 0x10 error, 0x20 question, 0x30 warning.
    virtual int message_box(void* owner, const std::string& body, const std::string& caption,
                            std::uint32_t style) = 0;
    // Sends an application command (the volume codes) to a window.
    virtual bool send_app_command(void* window, std::uint32_t command) = 0;
    // Asks the user for a file to open, a file to save or a folder, starting at `default_path`
    // (empty: anywhere) and showing the files that match the filter's patterns (empty: all). True
    // with the chosen path; false, `chosen` untouched, when cancelled or when no dialog can be shown.
    enum class FileDialog { open, save, folder };
    virtual bool file_dialog(FileDialog kind, const std::string& filter, const std::string& default_path,
                             std::string* chosen) = 0;
    // The process's clipboard text was set: a desktop whose clipboard other programs share offers
    // it to them.
    virtual void clipboard_offer(const std::string& text) = 0;
    // The text another program offers on the shared clipboard; false when none does (the
    // process's own text stands).
    virtual bool clipboard_fetch(std::string* text) = 0;
};

// A desktop without these services: each call is recorded ("<operation> <arguments>", the latest
// 256 are kept) and answers as a failed call does; the cursor keeps its display counter.
class RecordingDesktop : public Desktop {
public:
    void* focused_window() override;
    int show_cursor(bool show) override;
    bool get_cursor_position(int* x, int* y) override;
    bool set_cursor_position(int x, int y) override;
    bool screen_to_client(void* window, int* x, int* y) override;
    bool client_to_screen(void* window, int* x, int* y) override;
    std::uint32_t get_window_ex_style(void* window) override;
    std::uint32_t set_window_ex_style(void* window, std::uint32_t style) override;
    bool set_layered_window_attributes(void* window, std::uint32_t color_key, std::uint8_t alpha,
                                       std::uint32_t flags) override;
    bool set_window_size(void* window, int width, int height) override;
    bool get_display_size(std::uint32_t* width, std::uint32_t* height) override;
    bool get_system_dpi(int* dpi) override;
    bool get_window_dpi(void* window, int* dpi) override;
    bool get_monitor_dpi(void* window, int* x, int* y) override;
    bool adjust_window_rect(int rect[4], std::uint32_t style, bool menu, std::uint32_t ex_style,
                            int dpi) override;
    bool get_client_size(void* window, int* width, int* height) override;
    // Records the owner, the style, the caption and the body's size (not the body itself).
    int message_box(void* owner, const std::string& body, const std::string& caption,
                    std::uint32_t style) override;
    bool send_app_command(void* window, std::uint32_t command) override;
    // Records the kind ("open", "save", "folder"), the filter and the default path; cancelled.
    bool file_dialog(FileDialog kind, const std::string& filter, const std::string& default_path,
                     std::string* chosen) override;
    // No clipboard is shared: nothing is offered or fetched (nor recorded).
    void clipboard_offer(const std::string& text) override;
    bool clipboard_fetch(std::string* text) override;

    std::vector<std::string> requests() const;
    void clear_requests();

private:
    void record(std::string request);
    mutable std::mutex mutex_;
    std::deque<std::string> requests_;
    int cursor_counter_ = 0;
};

// The process's desktop: the system's own unless one was installed.
Desktop& desktop();
// Installs a desktop (the caller keeps it alive); null puts the system's back.
void set_desktop(Desktop* desktop);

}  // namespace os
