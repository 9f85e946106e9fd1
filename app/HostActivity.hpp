#pragma once
// The host activity's static methods (class hostActivityClassPath), looked up by name and JNI
// signature through the engine's host facade. A lookup that fails does nothing; a method that
// answers then counts as answering "no". The natives the host calls back are the launch
// layer's (launch/HostNatives.hpp).

#include <string>

// Class path of the host activity in slash notation (a build setting).
extern const char* const hostActivityClassPath;

// Host static method names and JNI signatures.
namespace HostMethod {
inline constexpr const char* NetworkisConnected = "NetworkisConnected";
inline constexpr const char* QuitGame = "QuitGame";
inline constexpr const char* callShare = "callShare";
inline constexpr const char* ShareGameLink = "ShareGameLink";
inline constexpr const char* SaveImageToGallery = "SaveImageToGallery";
inline constexpr const char* displayAppLovinRewardAd = "displayAppLovinRewardAd";
inline constexpr const char* displayAppLovinFullAd = "displayAppLovinFullAd";
inline constexpr const char* allLoadAd = "allLoadAd";

inline constexpr const char* kSigBool = "()Z";
inline constexpr const char* kSigInt = "(I)V";
inline constexpr const char* kSigString = "(Ljava/lang/String;)V";
inline constexpr const char* kSigVoid = "()V";
}  // namespace HostMethod

// ================================================================ calls into the host
namespace HostActivity {
// Host "NetworkisConnected" "()Z": true only when the method is found and answers true.
bool isNetworkConnected();
// A "()V" method; false when it was not found.
bool callVoid(const char* method);
// A "()Z" method; false when not found or when it answered false.
bool callBool(const char* method);
// A "(I)V" method.
bool callInt(const char* method, int value);
// A "(Ljava/lang/String;)V" method.
bool callString(const char* method, const std::string& text);
}  // namespace HostActivity
