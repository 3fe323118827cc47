# Build-time settings for the addresses the program shows. One default each.
set(NUOOU_HOME_HOST "www.nuoou.com" CACHE STRING "Host name of the product's web site")
set(NUOOU_HOME_PAGE "http://${NUOOU_HOME_HOST}/" CACHE STRING "The product's home page, opened in the browser")
set(NUOOU_MICROBLOG_PAGE "http://weibo.com/nuoou" CACHE STRING "The product's microblog page, for feedback")
# The novel search goes to Baidu, which readers in mainland China reach and
# know; the searched words are appended to the page, percent-encoded in
# UTF-8 (Bing China would be -DNUOOU_SEARCH_PAGE=https://cn.bing.com/search?q=).
set(NUOOU_SEARCH_PAGE "https://www.baidu.com/s?wd=" CACHE STRING
    "The search engine's results page, to which the novel search appends the searched words")
if(NOT NUOOU_SEARCH_PAGE MATCHES "^https?://[^/?#]+")
  message(FATAL_ERROR "NUOOU_SEARCH_PAGE must be an http:// or https:// address, not \"${NUOOU_SEARCH_PAGE}\"")
endif()
if(DEFINED NUOOU_SEARCH_HOST OR DEFINED NUOOU_SEARCH_ENGINE_ID)
  message(STATUS "NUOOU_SEARCH_HOST and NUOOU_SEARCH_ENGINE_ID are no longer read: "
                 "the novel search goes to NUOOU_SEARCH_PAGE (${NUOOU_SEARCH_PAGE})")
  unset(NUOOU_SEARCH_HOST CACHE)
  unset(NUOOU_SEARCH_ENGINE_ID CACHE)
endif()
set(NUOOU_CONTACT_EMAIL "feedback@nuoou.com" CACHE STRING "Contact e-mail address shown to the user")
configure_file(${CMAKE_CURRENT_LIST_DIR}/program_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/program_settings.h @ONLY)
# Included by the targets that show these, not by every target.
add_library(program_settings INTERFACE)
target_include_directories(program_settings INTERFACE ${CMAKE_BINARY_DIR}/generated)
