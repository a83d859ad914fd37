/*
 * Checks XML texts and files with tinyxml2 before anything is built from them. One pair of
 * functions asks whether the text is well formed and has a root element, and logs errors; the
 * other asks whether the root has one of two accepted names, and logs at debug level for files
 * only. In both pairs the file function reads the whole file and hands its bytes to the buffer
 * function. Each call parses into a document of its own, so nothing is kept between calls.
 */
#include "scripting/xml_checks.h"

#include <tinyxml2.h>

#include <cstring>
#include <memory>

#include "os/files.h"
#include "tdc/file_utils.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

using FileBytes = std::unique_ptr<u8, decltype(&tdc::utils::file_content_free)>;

// The whole file; null for a missing or unreadable one. `size` is 0 for an empty file.
FileBytes read_whole_file(const char* path, u64* size) {
    *size = 0;
    return FileBytes(tdc::utils::file_content_read(path, size), &tdc::utils::file_content_free);
}

// An empty file has no text.
const char* text_of(const FileBytes& bytes, u64 size) {
    // Null makes the buffer functions return false before the parser is called, so an empty file
    // fails without a parser message.
    return bytes && size ? reinterpret_cast<const char*>(bytes.get()) : nullptr;
}

// The parser is given the size, so the text need not end in a zero.
bool parses(tinyxml2::XMLDocument& doc, const char* text, u64 size) {
    return doc.Parse(text, static_cast<size_t>(size)) == tinyxml2::XML_SUCCESS;
}

}  // namespace

// The code is used as the index, so the entries must stay in the order of tinyxml2's XMLError.
// Entry 0 is null because XML_SUCCESS is 0 and has no message. Code 13, for example, gives
// XML_ERROR_EMPTY_DOCUMENT.
const char* scene_xml_error_message(int code) {
    // The library's own names, so that a message names what the library reported.
    static constexpr const char* kMessages[] = {
        nullptr,
        "XML parser - error: XML_NO_ATTRIBUTE",
        "XML parser - error: XML_WRONG_ATTRIBUTE_TYPE",
        "XML parser - error: XML_ERROR_FILE_NOT_FOUND",
        "XML parser - error: XML_ERROR_FILE_COULD_NOT_BE_OPENED",
        "XML parser - error: XML_ERROR_FILE_READ_ERROR",
        "XML parser - error: XML_ERROR_PARSING_ELEMENT",
        "XML parser - error: XML_ERROR_PARSING_ATTRIBUTE",
        "XML parser - error: XML_ERROR_PARSING_TEXT",
        "XML parser - error: XML_ERROR_PARSING_CDATA",
        "XML parser - error: XML_ERROR_PARSING_COMMENT",
        "XML parser - error: XML_ERROR_PARSING_DECLARATION",
        "XML parser - error: XML_ERROR_PARSING_UNKNOWN",
        "XML parser - error: XML_ERROR_EMPTY_DOCUMENT",
        "XML parser - error: XML_ERROR_MISMATCHED_ELEMENT",
        "XML parser - error: XML_ERROR_PARSING",
        "XML parser - error: XML_CAN_NOT_CONVERT_TEXT",
        "XML parser - error: XML_NO_TEXT_NODE",
        "XML parser - error: XML_ELEMENT_DEPTH_EXCEEDED",
    };
    // Counted from the table, so it follows added entries. With 19 entries, 18 is the last code
    // with a name; 0, -1 and 19 give the unknown error.
    constexpr int kCount = static_cast<int>(sizeof(kMessages) / sizeof(kMessages[0]));
    return code >= 1 && code < kCount ? kMessages[code] : "XML parser - unknown error.";
}

bool scene_xml_validate_buffer(const char* text, u64 size) {
    if (!text) return false;
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLError error = doc.Parse(text, static_cast<size_t>(size));
    if (error != tinyxml2::XML_SUCCESS) {
        Utils::tracef_error("%s", scene_xml_error_message(static_cast<int>(error)));
        return false;
    }
    // A text that holds only a declaration or comments parses without an error, so the root has to
    // be asked for separately.
    if (!doc.FirstChildElement()) {
        Utils::tracef_error("XML parser - invalid XML buffer (no root element).");
        return false;
    }
    return true;
}

bool scene_xml_validate_file(const char* path) {
    if (!path || !*path) return false;
    u64 size = 0;
    FileBytes bytes = read_whole_file(path, &size);
    // A file that cannot be read gives false with no message from here.
    if (!bytes) return false;
    return scene_xml_validate_buffer(text_of(bytes, size), size);
}

// Silent on every failure, as text of another kind is an ordinary answer here. The name must match
// exactly, including case; the root's content is not looked at.
bool scene_xml_has_product_root(const char* text, u64 size) {
    if (!text) return false;
    tinyxml2::XMLDocument doc;
    if (!parses(doc, text, size)) return false;
    const tinyxml2::XMLElement* root = doc.FirstChildElement();
    if (!root || !root->Name()) return false;
    return std::strcmp(root->Name(), "zephiro") == 0 || std::strcmp(root->Name(), "tordane") == 0;
}

bool scene_xml_is_product_file(const char* path) {
    if (!path || !*path) return false;
    u64 size = 0;
    FileBytes bytes = read_whole_file(path, &size);
    // Something that is there but is not a readable file is not a scene file either.
    if (!bytes && os::file_kind(path) == os::FileKind::missing) {
        Utils::tracef_debug("XML scene parser - unable to open the file %s. Checking XML file aborted.",
                            path);
        return false;
    }
    // Bytes may still be null here, for a path that exists but could not be read; text_of() turns
    // that into null, and the answer is false.
    const bool ok = scene_xml_has_product_root(text_of(bytes, size), size);
    if (!ok) Utils::tracef_debug("XML scene parser - %s is not a valid Tordane file. Loading failed.", path);
    return ok;
}

}  // namespace tdn
