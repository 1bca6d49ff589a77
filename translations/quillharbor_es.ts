<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>QuillHarbor</name>
    <message>
        <source>Slide {n}</source>
        <translation>Diapositiva {n}</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n file(s)</source>
        <translation>
            <numerusform>Exportado %n archivo</numerusform>
            <numerusform>Exportados %n archivos</numerusform>
        </translation>
    </message>
    <message>
        <source>Starting QuillHarbor…</source>
        <translation>Iniciando QuillHarbor…</translation>
    </message>
    <message>
        <source>Opening database…</source>
        <translation>Abriendo la base de datos…</translation>
    </message>
    <message>
        <source>Applying theme…</source>
        <translation>Aplicando el tema…</translation>
    </message>
    <message>
        <source>Initializing managers…</source>
        <translation>Inicializando los gestores…</translation>
    </message>
    <message>
        <source>Building panels…</source>
        <translation>Construyendo los paneles…</translation>
    </message>
    <message>
        <source>Preparing canvas…</source>
        <translation>Preparando el lienzo…</translation>
    </message>
    <message>
        <source>Setting up presentation…</source>
        <translation>Preparando la presentación…</translation>
    </message>
    <message>
        <source>Loading video engine…</source>
        <translation>Cargando el motor de vídeo…</translation>
    </message>
    <message>
        <source>Arranging workspace…</source>
        <translation>Organizando el espacio de trabajo…</translation>
    </message>
    <message>
        <source>Finalizing…</source>
        <translation>Finalizando…</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Predeterminado del sistema</translation>
    </message>
</context>
</TS>
