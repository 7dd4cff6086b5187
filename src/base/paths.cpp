/*
 * Treats both "/" and "\" as separators and does most of its work on the path text alone.
 * makeFolders normalizes a copy of its path first, because it then cuts that text at each "/" and
 * needs one after the last folder. relativePath also depends on the current folder, against which
 * it makes both paths absolute.
 */
#include "base/paths.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "base/text.h"
#include "platform/files.h"

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

void normalizePath(std::string& path) {
    if (trimSpaces(path).empty()) {
        path.clear();
        return;
    }
    bool absolute = isSeparator(trimSpaces(path)[0]);
    // The loop stores a component only when it meets a separator, so without this one the last
    // component would be lost.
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
        // A ".." with nothing before it to cancel is kept: "a/../../b" becomes "../b/".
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

bool makeFolders(const std::string& path, std::string& reason) {
    std::string normal = path;
    normalizePath(normal);
    reason.clear();
    // Each folder along the path, the whole path last ("a/b/" gives a, a/b).
    for (size_t slash = normal.find('/'); slash != std::string::npos; slash = normal.find('/', slash + 1)) {
        std::string folder = normal.substr(0, slash);
        // An absolute path has its first slash at 0, which gives an empty name here.
        if (folder.empty() || isFolder(folder)) continue;
        // A failed creation is no failure if the folder exists by now, for instance because
        // another process made it.
        if (!makeFolder(folder, reason) && !isFolder(folder)) return false;
    }
    return true;
}

std::string texturePackageName(const std::string& texFolder, const std::string& inputMapName) {
    if (!texFolder.empty()) return texFolder + ".wad";
    size_t slash = inputMapName.find_last_of("/\\");
    size_t componentStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = inputMapName.find_last_of('.');
    // A dot in a folder name does not count: in "my.maps/e1m1" the dot is at 2 and the component
    // starts at 8, giving "my.maps/e1m1.wad".
    bool hasExtension = dot != std::string::npos && dot > componentStart;
    return inputMapName.substr(0, hasExtension ? dot : inputMapName.size()) + ".wad";
}

std::string relativePath(const std::string& target, const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path to = fs::absolute(fs::path(target), error).lexically_normal();
    fs::path from = fs::absolute(fs::path(folder.empty() ? "." : folder), error).lexically_normal();
    if (error) return target;
    if (!from.has_filename()) from = from.parent_path();  // "maps/" names the folder maps
    fs::path relative = to.lexically_relative(from);
    // Paths with different roots, such as two Windows drives, give an empty relative path.
    return (relative.empty() ? to : relative).generic_string();
}

std::string folderOf(const std::string& fileName) {
    size_t slash = fileName.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    // For "/e1m1.map" the substring would be empty, so the root is named outright.
    return slash == 0 ? "/" : fileName.substr(0, slash);
}
