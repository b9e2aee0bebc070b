#pragma once
// The installation's names and addresses that the About window shows.
namespace orvane::about_links {

inline constexpr const char* PUBLISHER_NAME = "Orvane Labs";
inline constexpr const char* PUBLISHER_URL = "https://orvane.studio/company";
inline constexpr const char* PRODUCT_URL = "https://orvane.studio";
inline constexpr const char* SUPPLIER_NAME = "the fixture supplier";
inline constexpr const char* SUPPLIER_URL = "https://orvane.studio/fixtures";
inline constexpr const char* CONTACT_ADDRESS = "compatibility@orvane.studio";

}  // namespace orvane::about_links
