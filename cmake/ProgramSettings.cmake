# Build-time settings for the addresses the program shows. One default each.
set(NUOOU_HOME_HOST "www.nuoou.com" CACHE STRING "Host name of the product's web site")
set(NUOOU_HOME_PAGE "http://${NUOOU_HOME_HOST}/" CACHE STRING "The product's home page, opened in the browser")
set(NUOOU_MICROBLOG_PAGE "http://weibo.com/nuoou" CACHE STRING "The product's microblog page, for feedback")
set(NUOOU_SEARCH_HOST "www.google.com" CACHE STRING "Host of the web search engine behind the novel search")
set(NUOOU_SEARCH_ENGINE_ID "017653396523185617585:nuoouxiaoshuo" CACHE STRING
    "The product's own custom search engine at that host")
set(NUOOU_CONTACT_EMAIL "feedback@nuoou.com" CACHE STRING "Contact e-mail address shown to the user")
configure_file(${CMAKE_CURRENT_LIST_DIR}/program_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/program_settings.h @ONLY)
# Included by the targets that show these, not by every target.
add_library(program_settings INTERFACE)
target_include_directories(program_settings INTERFACE ${CMAKE_BINARY_DIR}/generated)
