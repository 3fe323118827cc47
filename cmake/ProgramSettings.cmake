# Build-time settings for the addresses the program shows. One default each.
set(NUOOU_HOME_HOST "www.nuoou.com" CACHE STRING "Host name of the product's web site")
set(NUOOU_CONTACT_EMAIL "feedback@nuoou.com" CACHE STRING "Contact e-mail address shown to the user")
