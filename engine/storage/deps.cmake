# Property lists are read with pugixml.
find_package(pugixml REQUIRED)
target_link_libraries(pim_engine_core PUBLIC pugixml::pugixml)
