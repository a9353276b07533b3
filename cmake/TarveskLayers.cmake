# The libraries below the windows must stay usable without a display: the import tool, the
# benchmarks and the GUI-less tests are built from them. tarvesk_check_no_gui(TARGET...) stops
# the configuration when one of them reaches Qt Gui, Qt Widgets or a window library through its
# links, direct or inherited.
set(TARVESK_GUI_LINKS Qt6::Gui Qt6::Widgets tarvesk_gui tarvesk_help tarvesk_settings_window
    tarvesk_app)

function(_tarvesk_links_of target out)
    set(links)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(value ${target} ${property})
        if(value)
            list(APPEND links ${value})
        endif()
    endforeach()
    set(${out} ${links} PARENT_SCOPE)
endfunction()

function(tarvesk_check_no_gui)
    foreach(root ${ARGN})
        set(seen)
        set(pending ${root})
        while(pending)
            list(POP_FRONT pending target)
            if(target IN_LIST seen OR NOT TARGET ${target})
                continue()
            endif()
            list(APPEND seen ${target})
            _tarvesk_links_of(${target} links)
            foreach(link ${links})
                # $<LINK_ONLY:x> and other wrappers name the target inside.
                string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
                if(link IN_LIST TARVESK_GUI_LINKS)
                    message(FATAL_ERROR "${root} must not need a GUI, but ${target} links ${link}")
                endif()
                list(APPEND pending ${link})
            endforeach()
        endwhile()
    endforeach()
endfunction()
