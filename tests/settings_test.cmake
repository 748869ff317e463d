# Runs the settings with one value overridden, and holds what they say against a pattern.
function(expect pattern setting)
  execute_process(COMMAND ${CMAKE_COMMAND} "-D${setting}"
                          -P ${CMAKE_CURRENT_LIST_DIR}/../cmake/Settings.cmake
                  ERROR_VARIABLE said)
  if(NOT said MATCHES "${pattern}")
    message(SEND_ERROR "${setting}: expected '${pattern}', got '${said}'")
  endif()
endfunction()

expect("^$" "KYV_PATCH_BASE_URL=https://127.0.0.1:8443/patch_u6")
expect("^$" "KYV_DEFAULT_STORE_URL=https://example.com/get?os=linux&v=2")
expect("^$" "KYV_CACHE_KEY=a \"quoted\" \\ key !")
expect("Warning.*Development keys" "KYV_PATCH_BASE_URL=https://localhost.example.com/patch_u6")

expect("Error.*KYV_PATCH_BASE_URL must be" "KYV_PATCH_BASE_URL=http://localhost/patch_u6")
expect("Error.*KYV_PATCH_BASE_URL must be" "KYV_PATCH_BASE_URL=https://localhost/patch_u6/")
expect("Error.*KYV_DEFAULT_STORE_URL must be" "KYV_DEFAULT_STORE_URL=https://example.com/a\"b")
expect("Error.*KYV_PAYLOAD_SEED_A must be" "KYV_PAYLOAD_SEED_A=abcd")
expect("Error.*KYV_PAYLOAD_MASK_RULE must be" "KYV_PAYLOAD_MASK_RULE=7")
expect("Error.*KYV_CACHE_KEY must be" "KYV_CACHE_KEY=too short")
expect("Error.*must differ" "KYV_PAYLOAD_ENC_LABEL=DEV-ONLY-mac-key")
