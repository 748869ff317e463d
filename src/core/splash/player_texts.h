#pragma once

/// All that the shell says to the player. The texts are in Unicode composed form (NFC).
namespace Kyv::Core::PlayerTexts {

// The progress view.

/// Starting up...
constexpr auto StartingUp = "Đang khởi động...";
/// Checking for updates...
constexpr auto CheckingForUpdates = "Đang kiểm tra cập nhật...";
/// Downloading the code update...
constexpr auto DownloadingModule = "Đang tải bản cập nhật mã nguồn...";
/// Downloading the interface resources...
constexpr auto DownloadingUi = "Đang tải tài nguyên giao diện...";
/// <count> files
constexpr auto FilesUnit = " tệp";
/// Initialising data...
constexpr auto Initialising = "Đang khởi tạo dữ liệu...";
/// Entering the game...
constexpr auto EnteringGame = "Đang vào game...";

// The forced-update box.

/// New update required
constexpr auto ForceUpdateTitle = "Yêu cầu cập nhật mới";
/// The installed version (Core v<level>
constexpr auto OutdatedBeforeLevel = "Phiên bản cài đặt hiện tại (Core v";
/// ) is outdated. Please download the newest installer at <link>
constexpr auto OutdatedAfterLevel = ") đã cũ.\nVui lòng tải bản cài mới nhất tại ";
/// Update now
constexpr auto UpdateNow = "Cập nhật ngay";
/// Exit
constexpr auto Exit = "Thoát";

// The error box.

/// Cannot update data
constexpr auto ErrorTitle = "Không thể cập nhật dữ liệu";
/// Retry
constexpr auto Retry = "Thử lại";
/// Play the current version
constexpr auto ContinueOffline = "Chơi bản hiện tại";

// Failed updates.

/// Cannot connect to the update server. <reason>
constexpr auto CannotConnect = "Không thể kết nối máy chủ cập nhật.\n";
/// The update manifest data is invalid.
constexpr auto InvalidManifest = "Dữ liệu manifest cập nhật không hợp lệ.";
/// Downloading the update failed. <reason>
constexpr auto DownloadFailed = "Tải bản cập nhật thất bại.\n";
/// SHA-256 verification failed.
constexpr auto DigestMismatch = "Kiểm tra SHA-256 thất bại.";
/// Verifying the patch signature failed: <reason>
constexpr auto PayloadRejected = "Xác thực chữ ký bản vá thất bại: ";
/// Downloading the interface resources failed. <reason>
constexpr auto UiSyncFailed = "Tải tài nguyên giao diện thất bại.\n";

// Fatal errors.

/// The AOT metadata list (aot_list.txt) is missing. Please reinstall the latest build.
constexpr auto AotListMissing =
    "Thiếu danh sách AOT metadata (aot_list.txt). Vui lòng cài lại bản cài đặt mới nhất.";
/// The AOT metadata list is empty. Please reinstall the latest build.
constexpr auto AotListEmpty = "Danh sách AOT metadata rỗng. Vui lòng cài lại bản cài đặt mới nhất.";
/// Cannot load the AOT data (<names>
constexpr auto AotFailedBeforeNames = "Không thể nạp dữ liệu AOT (";
/// ). Please reinstall the latest build.
constexpr auto AotFailedAfterNames = "). Vui lòng cài lại bản cài đặt mới nhất.";
/// The file HotUpdate.dll.enc was not found.
constexpr auto ModuleNotFound = "Không tìm thấy tệp HotUpdate.dll.enc.";
/// Decrypting the update failed: <reason>
constexpr auto DecryptionFailed = "Giải mã bản cập nhật thất bại: ";
/// An error occurred while starting. <reason>
constexpr auto UnexpectedError = "Đã xảy ra lỗi khi khởi động.\n";
/// Starting the game failed. Please reopen the application to recover automatically. <reason>
constexpr auto GameStartFailed =
    "Khởi tạo game thất bại. Vui lòng mở lại ứng dụng để tự động khôi phục.\n";

}  // namespace Kyv::Core::PlayerTexts
