// The version resource of Pelmora.dll, read as Windows reads it
// (GetFileVersionInfo / VerQueryValue): the fixed version numbers, the file
// type, and exactly the text fields the module's identity names.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<char> versionInfo() {
    const char* path = std::getenv("PELMORA_DLL");
    const std::string dll = path != nullptr && *path != '\0' ? path : "Pelmora.dll";
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(dll.c_str(), &ignored);
    std::vector<char> data(size);
    if (size == 0 || !GetFileVersionInfoA(dll.c_str(), 0, size, data.data())) data.clear();
    return data;
}

// The text of a field of the U.S. English, Unicode string table; null when absent.
const char* textField(std::vector<char>& data, const std::string& field) {
    void* value = nullptr;
    UINT length = 0;
    const std::string path = "\\StringFileInfo\\040904B0\\" + field;
    if (!VerQueryValueA(data.data(), path.c_str(), &value, &length)) return nullptr;
    return static_cast<const char*>(value);
}

}  // namespace

TEST(VersionResource, FixedPartSaysVersion3300AndDll) {
    std::vector<char> data = versionInfo();
    ASSERT_FALSE(data.empty()) << "no version resource";
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", &value, &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xfeef04bdu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00030003u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00030003u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
}

TEST(VersionResource, TextFieldsAreExactlyTheModulesOwn) {
    std::vector<char> data = versionInfo();
    ASSERT_FALSE(data.empty()) << "no version resource";
    const std::vector<std::pair<std::string, const char*>> fields = {
        {"FileVersion", "3.3.0.0"},
        {"ProductVersion", "3.3.0.0"},
        {"FileDescription", "Orvane Cisco Collection Module"},
        {"InternalName", "Pelmora"},
        {"OriginalFilename", "Pelmora.dll"},
        // Fields a resource often has and this one does not.
        {"CompanyName", nullptr},
        {"ProductName", nullptr},
        {"LegalCopyright", nullptr},
        {"Comments", nullptr},
    };
    for (const auto& [field, expected] : fields) {
        SCOPED_TRACE(field);
        const char* text = textField(data, field);
        if (expected == nullptr) {
            EXPECT_EQ(text, nullptr) << text;
        } else {
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text, expected);
        }
    }
}
