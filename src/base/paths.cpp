#include "base/paths.h"

#include <vector>

#include "platform/files.h"

namespace {

std::string trimSpaces(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

void normalizePath(std::string& path) {
    if (trimSpaces(path).empty()) {
        path.clear();
        return;
    }
    bool absolute = isSeparator(trimSpaces(path)[0]);
    if (!isSeparator(path.back())) path += '/';
    std::vector<std::string> components;
    std::string current;
    for (char c : path) {
        if (!isSeparator(c)) {
            current += c;
            continue;
        }
        std::string component = trimSpaces(current);
        current.clear();
        if (component == ".") continue;
        if (component == ".." && !components.empty() && components.back() != "..") {
            components.pop_back();
            continue;
        }
        components.push_back(component);
    }
    std::string result;
    for (const std::string& component : components)
        if (!component.empty() && component != ".") result += component + "/";
    result = trimSpaces(result);
    path = absolute ? "/" + result : result;
}

void makeFolders(const std::string& path) {
    std::string normal = path;
    normalizePath(normal);
    for (size_t slash = normal.find('/'); slash != std::string::npos;
         slash = normal.find('/', slash + 1)) {
        std::string folder = normal.substr(0, slash);
        if (!folder.empty() && !isFolder(folder)) makeFolder(folder);
    }
    if (!normal.empty() && !isFolder(normal)) makeFolder(normal);
}
