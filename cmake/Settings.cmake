# Everything that differs between two deployments of the shell. Override with -D or `cmake -C`.

include(${CMAKE_CURRENT_LIST_DIR}/SettingChecks.cmake)

kyv_setting(KYV_PATCH_BASE_URL BASE_URL "https://localhost:18443/patch_u6"
            "Base URL of the patch server")
kyv_setting(KYV_DEFAULT_STORE_URL URL "https://example.com/download"
            "Page that offers the newest installer, unless the manifest names one")

# DEVELOPMENT KEYS. They are public: set every one of them for a build that reaches players.
kyv_key(KYV_PAYLOAD_SEED_A SEED "446576656c6f706d656e74206f6e6c792c206e65766572207368697020697421"
        "First seed of the payload's master material")
kyv_key(KYV_PAYLOAD_SEED_B SEED "dead0001dead0203dead0405dead0607dead0809dead0a0bdead0c0ddead0e0f"
        "Second seed of the payload's master material")
kyv_key(KYV_PAYLOAD_INDEX_RULE RULE "7,3" "Picks the byte of the second seed")
kyv_key(KYV_PAYLOAD_ROTATION_RULE RULE "3,1" "Gives the rotation count")
kyv_key(KYV_PAYLOAD_MASK_RULE RULE "29,101" "Gives the final mask byte")
kyv_key(KYV_PAYLOAD_ENC_LABEL 16 "DEV-ONLY-enc-key" "Derivation label of the encryption key")
kyv_key(KYV_PAYLOAD_MAC_LABEL 16 "DEV-ONLY-mac-key" "Derivation label of the MAC key")
kyv_key(KYV_CACHE_KEY 18 "DEV-ONLY-cache-key" "Key of the interface cache")
kyv_key(KYV_RUNTIME_KEY 32 "DEV-ONLY-run-time-key-0123456789" "Key of the obfuscator run time")

if(KYV_PAYLOAD_ENC_LABEL STREQUAL KYV_PAYLOAD_MAC_LABEL)
  message(FATAL_ERROR "KYV_PAYLOAD_ENC_LABEL and KYV_PAYLOAD_MAC_LABEL must differ.")
endif()

if(KYV_DEVELOPMENT_KEYS AND NOT KYV_PATCH_BASE_URL MATCHES
                            "^https://(localhost|127\\.[0-9.]+|\\[::1\\])[:/]")
  list(JOIN KYV_DEVELOPMENT_KEYS ", " keys)
  message(WARNING "Development keys are in use with ${KYV_PATCH_BASE_URL}. Set ${keys}.")
endif()
